#!/usr/bin/env bash
# Measures the peak memory of norvane-kk reading hostile and large files against their size:
# PalmSens sessions nested deeply (unclosed and closed), a session of many spectra, and eight
# nested sessions at once with --jobs 8.
#   scripts/measure-read-memory.sh BUILD_DIR
# Prints, per file, its size, the peak resident memory of the run, the part above a run on a
# small file, and that part as a multiple of the file's size.
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: scripts/measure-read-memory.sh BUILD_DIR" >&2
  exit 2
fi
kk="$(cd "$1" && pwd)/norvane-kk"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

python3 - <<'PY'
head = '{"Type":"PalmSens.DataFiles.SessionFile","Measurements":[{"Title":"cell",'
def values(unit, xs):
    return '{"Unit":{"Type":"PalmSens.Units.%s"},"DataValues":[%s]}' % (unit, ",".join('{"V":%r}' % x for x in xs))
def dataset(shift):
    f = [10 ** (5 - 6 * k / 49) for k in range(50)]
    re = [10 + 100 / (1 + (2 * 3.14159 * x * 1e-3) ** 2) + shift for x in f]
    im = [100 * (2 * 3.14159 * x * 1e-3) / (1 + (2 * 3.14159 * x * 1e-3) ** 2) for x in f]
    return '{"DataSet":{"Values":[%s,%s,%s]}}' % (values("Hertz", f), values("ZRe", re), values("ZIm", im))
small = head + '"EISDataList":[' + dataset(0) + ']}]}'
open("small.pssession", "w").write(small)
open("unclosed-200k.pssession", "w").write(head + '"Extra":' + "[" * 200_000 + "}]}")
open("closed-2m.pssession", "w").write(head + '"Extra":' + "[" * 1_000_000 + "]" * 1_000_000 + "}]}")
many = head + '"EISDataList":[' + ",".join(dataset(k * 1e-3) for k in range(1000)) + ']}]}'
open("spectra-1000.pssession", "w").write(many)
for k in range(8):
    open("nested-60k-%d.pssession" % k, "w").write(head + '"Extra":' + "[" * 30_000 + "]" * 30_000 + "}]}")
PY

# The run exits 1 for a refused file; only its peak matters here.
peak() { { /usr/bin/time -f "%M" "$kk" "$@" 2>&1 >/dev/null || true; } | tail -1; }
base=$(peak small.pssession)
printf '%-24s %12s %14s %14s %8s\n' file bytes peak_kib above_small_kib ratio
for f in small.pssession unclosed-200k.pssession closed-2m.pssession spectra-1000.pssession; do
  bytes=$(stat -c %s "$f")
  kib=$(peak "$f")
  printf '%-24s %12d %14d %14d %8.2f\n' "$f" "$bytes" "$kib" $((kib - base)) "$(echo "($kib - $base) * 1024 / $bytes" | bc -l)"
done
bytes=$(cat nested-60k-*.pssession | wc -c)
kib=$(peak --jobs 8 nested-60k-*.pssession)
printf '%-24s %12d %14d %14d %8.2f\n' "8 x nested-60k --jobs 8" "$bytes" "$kib" $((kib - base)) \
  "$(echo "($kib - $base) * 1024 / $bytes" | bc -l)"
