#!/usr/bin/env bash
# Runs every fuzz target of a fuzzing build for a bounded total time, seeded with the reader
# fixtures, the inputs in fuzz/regressions and, when present, the shared corpus of real files.
#   scripts/run-fuzzers.sh BUILD_DIR SECONDS
# The time is shared by weight: the targets that fit and test (where each run costs most and the
# faults have been) get the largest shares, the readers of one binary format the smallest.
# Exits non-zero on any crash, sanitizer report, timeout or out-of-memory; the input that caused
# it is left in BUILD_DIR/fuzz-work/TARGET/artifacts (copy it into fuzz/regressions/).
set -euo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: scripts/run-fuzzers.sh BUILD_DIR SECONDS" >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
total="$2"

mapfile -t targets < <(find "$build/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x 2>/dev/null | sort)
if [[ ${#targets[@]} -eq 0 ]]; then
  echo "run-fuzzers: no fuzz targets in $build/fuzz" >&2
  exit 1
fi
# Share of the time and the longest input of each target. A text reader's input may be a whole
# session of an instrument (the largest real one is 200 KB); the fit and test targets read at most
# a hundred points of raw doubles.
declare -A weight=([fuzz_read]=12 [fuzz_read_test]=28 [fuzz_fit]=22 [fuzz_test]=22 [fuzz_settings]=4
                   [fuzz_eclab_binary]=6 [fuzz_zahner]=6)
declare -A max_len=([fuzz_fit]=4096 [fuzz_test]=4096 [fuzz_settings]=65536)
sum=0
for target in "${targets[@]}"; do sum=$(( sum + ${weight[$(basename "$target")]:-6} )); done

# Each target runs on several cores at once (libFuzzer's -fork), half of the machine's and at
# most four, unless NORVANE_FUZZ_WORKERS says otherwise: the test path takes a fraction of a
# second per real file, so its share of the time is worth more runs.
cores=$(nproc 2>/dev/null || echo 2)
workers=${NORVANE_FUZZ_WORKERS:-$(( cores / 2 > 4 ? 4 : cores / 2 ))}
(( workers >= 1 )) || workers=1
parallel=()
(( workers > 1 )) && parallel=(-fork="$workers" -print_funcs=0)

# The real files beside the project's folder, or where NORVANE_CORPUS_DIR says.
corpus_dir="${NORVANE_CORPUS_DIR:-$root/../shared/corpus}"

work="$build/fuzz-work"
rm -rf "$work"
mkdir -p "$work"

status=0
for target in "${targets[@]}"; do
  name="$(basename "$target")"
  seeds="$work/$name/seeds"
  corpus="$work/$name/corpus"
  artifacts="$work/$name/artifacts"
  mkdir -p "$seeds" "$corpus" "$artifacts"
  # The first two bytes of an input choose the generic layout; two zero bytes give the default one.
  n=0
  for f in "$root"/tests/datafiles/fixtures/* "$corpus_dir"/*; do
    [[ -f "$f" && "$(basename "$f")" != README.md ]] || continue
    n=$((n + 1))
    { printf '\000\000'; cat "$f"; } > "$seeds/seed-$n"
    # The same file as a delimited layout without a count line.
    { printf '\005\006'; cat "$f"; } > "$seeds/seed-$n-delimited"
  done
  # Inputs that once found a fault, kept as they were found (with their own leading bytes).
  for f in "$root"/fuzz/regressions/*; do
    if [[ -f "$f" ]]; then cp "$f" "$seeds/regression-$(basename "$f")"; fi
  done
  seconds=$(( total * ${weight[$name]:-6} / sum ))
  (( seconds >= 1 )) || seconds=1
  len=${max_len[$name]:-262144}
  echo "== $name: ${seconds}s on $workers cores, $n seed files, inputs up to $len bytes"
  # The whole output in a log (the forked runs list every function they reach); the last
  # progress line here, the end of the log on a failure.
  log="$work/$name/log"
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$target" "${parallel[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$len" \
      -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "$seeds" >"$log" 2>&1; then
    grep -E '^#[0-9]+' "$log" | tail -n 1 || true
    grep -E '^(stat::number_of_executed_units|Done [0-9]+ runs)' "$log" || true
  else
    tail -n 80 "$log" >&2
    echo "run-fuzzers: $name failed (the whole output: $log)" >&2
    status=1
  fi
  if compgen -G "$artifacts/*" >/dev/null; then
    echo "run-fuzzers: $name left artifacts in $artifacts:" >&2
    ls -l "$artifacts" >&2
    status=1
  fi
done
exit $status
