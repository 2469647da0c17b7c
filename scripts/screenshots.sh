#!/usr/bin/env bash
# Saves PNG pictures of the desktop program, run under Xvfb: the main window with an example file
# before and after the KK test, the Difference graph, and each dialog.
#   scripts/screenshots.sh [build-dir] [out-dir] [--docs]
# Defaults: build/ and <build-dir>/screenshots/. NORVANE_SCALE=2 runs the program at a device pixel
# ratio of 2 (QT_SCALE_FACTOR), as on a high-density screen. The stationary example goes to <out-dir>/, the
# drifting one to <out-dir>/drift/, the file of twelve cycles to <out-dir>/series/. The program runs in a scratch folder with its own settings
# file, on a copy of the example, so that neither the tree nor the user's settings change.
#
# With --docs the README's pictures are copied into docs/ as well.
#
# The program takes the tour itself when NORVANE_SCREENSHOTS names a folder (the pictures go
# there) and NORVANE_SCREENSHOT_FILE the data file to open; it quits when the tour is done.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$(realpath -m "${1:-build}")
out=$(realpath -m "${2:-$build/screenshots}")
program="$build/norvane"
[[ -x "$program" ]] || { echo "no $program: build it first (cmake --build ${1:-build})" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (Debian package xvfb)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tour() {  # tour <example file> <picture folder>
  local data="$1" pictures="$2" scratch
  scratch="$work/${pictures##*/}"
  mkdir -p "$scratch"
  cp "$root/examples/$data" "$scratch/"
  # The first-run settings, with both folders in the scratch folder.
  printf '%s\r\n' "$scratch/" "$scratch/" 6 1 0 0 0 1 " 6.28319E-11" >"$scratch/KKsystem.dat"
  mkdir -p "$pictures"
  (cd "$scratch" &&
    QT_SCALE_FACTOR="${NORVANE_SCALE:-1}" NORVANE_SCREENSHOTS="$pictures" NORVANE_SCREENSHOT_FILE="$scratch/$data" \
      xvfb-run -a -s "-screen 0 1024x768x24" "$program")
}

tour two-arc.dat "$out"
tour two-arc-drift.dat "$out/drift"
tour twelve-cycles.mpt "$out/series"
echo "pictures in $out"

# --docs: the README's pictures into docs/.
if [[ "${3:-}" == "--docs" ]]; then
  cp "$out/series/workbench.png" "$root/docs/workbench.png"
  cp "$out/series/workbench-series.png" "$root/docs/workbench-series.png"
  cp "$out/main-window-after-test.png" "$root/docs/main-window.png"
  cp "$out/drift/difference-graph.png" "$root/docs/difference-graph-drift.png"
  cp "$out/drift/main-window-differences.png" "$root/docs/differences-drift.png"
  cp "$out/main-window-bode-real-imag.png" "$root/docs/bode-real-imag.png"
  cp "$out/main-window-bode-mod-alpha.png" "$root/docs/bode-mod-alpha.png"
  cp "$out/time-response.png" "$root/docs/time-response.png"
  echo "README pictures in $root/docs"
fi
