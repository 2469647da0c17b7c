#!/usr/bin/env bash
# Files per second of norvane-kk writing result files, on a disk folder and on a RAM disk, for
# 1, 4 and all cores: 1,000 generated 50-point files (scripts/gen-spectra.sh) checked with
# --result into a fresh folder, each run repeated and the median printed (the machine may be
# shared: medians of several runs say more than one). One and four jobs run pinned with taskset
# to the same four cores (CORES, default 0-3), all cores unpinned with the default --jobs.
#   bench/batch-speed.sh [BUILD_DIR] [DISK_DIR] [RAM_DIR] [REPEATS] [FILES]
#   defaults: build  build/batch-speed  /dev/shm/norvane-batch-speed  7  1000
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
disk=${2:-$build/batch-speed}
ram=${3:-/dev/shm/norvane-batch-speed}
repeats=${4:-7}
files=${5:-1000}
cores=${CORES:-0-3}
bin=$(cd "$build" 2>/dev/null && pwd)/norvane-kk
if [[ ! -x "$bin" ]]; then
  echo "no $build/norvane-kk: build it first (cmake --build $build --target norvane-kk)" >&2
  exit 1
fi
mkdir -p "$disk" "$ram"
disk=$(cd "$disk" && pwd)
ram=$(cd "$ram" && pwd)
trap 'rm -rf "$disk/in" "$disk/out" "$disk/config" "$ram/in" "$ram/out" "$ram/config"' EXIT
for where in "$disk" "$ram"; do
  rm -rf "$where/in" "$where/out"
  ./scripts/gen-spectra.sh "$files" 50 "$where/in"
done
# No settings file: the first-run layout reads the generated files.
export XDG_CONFIG_HOME=$disk/config

# One timed run in folder $1 with the rest as the command's prefix and options; prints files/s.
timed() {
  local where=$1
  shift
  rm -rf "$where/out"
  # Written by earlier runs or other programs: not this run's to write back.
  sync -f "$where"
  local start end
  start=$(date +%s%N)
  (cd "$where" && "$@" --result out in/*.dat >/dev/null)
  end=$(date +%s%N)
  local written
  written=$(find "$where/out" -name '*.nrv' | wc -l)
  if [[ "$written" -ne "$files" ]]; then
    echo "expected $files result files, found $written" >&2
    exit 1
  fi
  awk -v n="$files" -v ns="$((end - start))" 'BEGIN { printf "%.0f\n", n / (ns / 1e9) }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

printf '%-10s %-22s %10s   %s\n' where jobs "files/s" "(runs)"
for where in "$disk" "$ram"; do
  label=disk
  [[ "$where" == "$ram" ]] && label=ram
  for jobs in 1 4 all; do
    runs=()
    for ((r = 0; r < repeats; ++r)); do
      if [[ $jobs == all ]]; then
        runs+=("$(timed "$where" "$bin")")
      else
        runs+=("$(timed "$where" taskset -c "$cores" "$bin" --jobs "$jobs")")
      fi
    done
    what="--jobs $jobs on $cores"
    [[ $jobs == all ]] && what="default ($(nproc) cores)"
    printf '%-10s %-22s %10s   (%s)\n' "$label" "$what" "$(printf '%s\n' "${runs[@]}" | median)" "${runs[*]}"
  done
done
