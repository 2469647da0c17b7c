#!/usr/bin/env bash
# Times the whole path of the batch checker (read, KK test, result file written) over generated
# generic files of 50 points, once with --jobs 1 and once with every core, then the report page
# and the series on every core, and prints files per second. Build norvane-kk first (a Release
# build for meaningful figures).
#   scripts/bench-cli.sh [BUILD_DIR] [FILES]     defaults: build 1000
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
files=${2:-1000}
bin=$(cd "$build" 2>/dev/null && pwd)/norvane-kk
if [[ ! -x "$bin" ]]; then
  echo "no $build/norvane-kk: build it first (cmake --build $build --target norvane-kk)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
./scripts/gen-spectra.sh "$files" 50 "$work/in"
cores=$(nproc 2>/dev/null || echo 1)

now() { date +%s%N; }
# No settings file, neither in the folder nor in an empty configuration folder: the first-run
# layout reads the generated files, whatever the user's own settings say.
export XDG_CONFIG_HOME=$work/config
for jobs in 1 "$cores"; do
  rm -rf "$work/out"
  start=$(now)
  (cd "$work" && "$bin" --jobs "$jobs" --result out in/*.dat >"$work/report.tsv")
  end=$(now)
  written=$(find "$work/out" -name '*.nrv' | wc -l)
  if [[ "$written" -ne "$files" ]]; then
    echo "expected $files result files, found $written" >&2
    exit 1
  fi
  awk -v n="$files" -v j="$jobs" -v ns="$((end - start))" \
    'BEGIN { s = ns / 1e9; printf "--jobs %-3d %6d files in %7.3f s: %9.1f files/s\n", j, n, s, n / s }'
done

# The report page (plots of every file as inline SVG) and the series on top of the test.
for extra in "--report page.html" "--series --report series.html --series-csv series.csv"; do
  start=$(now)
  # shellcheck disable=SC2086  # the options are meant to split into words
  (cd "$work" && "$bin" --jobs "$cores" $extra in/*.dat >/dev/null)
  end=$(now)
  page=$(ls "$work"/*.html | tail -1)
  awk -v n="$files" -v j="$cores" -v ns="$((end - start))" -v x="$extra" -v bytes="$(wc -c <"$page")" \
    'BEGIN { s = ns / 1e9; printf "--jobs %-3d %6d files in %7.3f s: %9.1f files/s with %s (page %.1f MB)\n", j, n, s, n / s, x, bytes / 1e6 }'
done
