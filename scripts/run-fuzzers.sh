#!/usr/bin/env bash
# Runs every fuzz target of a fuzzing build for a bounded total time, seeded with the reader
# fixtures, the inputs in fuzz/regressions and, when present, the shared corpus of real files.
#   scripts/run-fuzzers.sh BUILD_DIR SECONDS
# Exits non-zero on any crash, sanitizer report, timeout or out-of-memory.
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
per_target=$(( total / ${#targets[@]} ))
(( per_target >= 1 )) || per_target=1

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
  for f in "$root"/tests/datafiles/fixtures/* "$root"/../shared/corpus/*; do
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
  echo "== $name: ${per_target}s, $n seed files"
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$target" -max_total_time="$per_target" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "$seeds"; then
    echo "run-fuzzers: $name failed" >&2
    status=1
  fi
  if compgen -G "$artifacts/*" >/dev/null; then
    echo "run-fuzzers: $name left artifacts in $artifacts:" >&2
    ls -l "$artifacts" >&2
    status=1
  fi
done
exit $status
