#!/usr/bin/env bash
# Times norvane-kk on made-up EC-Lab text exports of many sweeps (a "cycle number" column, 21
# columns a row as the instrument writes them), a PalmSens session of one long data set, and a
# single line of numbers, and prints the wall time and the largest resident memory of each run.
#   bench/read-speed.sh [build/norvane-kk] [folder for the files]
set -euo pipefail

kk=${1:-build/norvane-kk}
dir=${2:-$(mktemp -d)}
mkdir -p "$dir"

# An EC-Lab export of about $2 MB whose sweeps have $3 points each.
eclab() {
  awk -v bytes="$(($2 * 1024 * 1024 / 100))" -v points="$3" 'BEGIN {
    printf "EC-Lab ASCII FILE\r\nNb header lines : 4\r\n\r\n"
    printf "freq/Hz\tRe(Z)/Ohm\t-Im(Z)/Ohm\t|Z|/Ohm\tPhase(Z)/deg\ttime/s\t<Ewe>/V\t<I>/mA\tCs/uF\tCp/uF\tcycle number\tI Range\t|Ewe|/V\t|I|/A\tRe(Y)/Ohm-1\tIm(Y)/Ohm-1\t|Y|/Ohm-1\tPhase(Y)/deg\tdq/mA.h\tx\tEwe/V\r\n"
    size = 0; sweep = 0
    while (size < bytes * 100) {
      sweep++
      for (p = 0; p < points; p++) {
        f = 1e5 * exp(log(1e-6) * p / (points - 1)); w = 2 * 3.141592653589793 * f
        re = 20 + sweep * 1e-3 + 250 / (1 + w * w * 1e-6); im = 250 * w * 1e-3 / (1 + w * w * 1e-6)
        line = sprintf("%.7E\t%.7E\t%.7E\t%.7E\t%.7E\t%.7E\t%.7E\t%.7E\t%.7E\t%.7E\t%d\t%d\t%.7E\t%.7E\t%.7E\t%.7E\t%.7E\t%.7E\t%.7E\t%.7E\t%.7E\r\n",
                       f, re, im, sqrt(re*re+im*im), -45, p, 0.1, 0.01, 1, 1, sweep, 41, 0.01, 1e-5, 0.01, 0.001, 0.01, 5, 0, 0, 0.1)
        printf "%s", line; size += length(line)
      }
    }
  }' > "$1"
}

# A PalmSens session (UTF-8) of about $2 MB: one data set of repeated 100-point sweeps.
palmsens() {
  awk -v bytes="$(($2 * 1024 * 1024))" 'BEGIN {
    n = int(bytes / 60)
    printf "{\"Type\":\"PalmSens.DataFiles.SessionFile\",\"Measurements\":[{\"Title\":\"t\",\"EISDataList\":[{\"DataSet\":{\"Values\":["
    split("Hertz ZRe ZIm", unit, " ")
    for (u = 1; u <= 3; u++) {
      printf "%s{\"Unit\":{\"Type\":\"PalmSens.Units.%s\"},\"DataValues\":[", (u > 1 ? "," : ""), unit[u]
      for (i = 0; i < n; i++) {
        p = i % 100; f = 1e5 * exp(log(1e-6) * p / 99); w = 2 * 3.141592653589793 * f
        v = (u == 1) ? f : (u == 2) ? 20 + 250 / (1 + w * w * 1e-6) : 250 * w * 1e-3 / (1 + w * w * 1e-6)
        printf "%s{\"V\":%.9g}", (i > 0 ? "," : ""), v
      }
      printf "]}"
    }
    printf "]}}]}]}"
  }' > "$1"
}

# A PalmSens session (UTF-8) of about $2 MB nested as the instruments write it: measurements that
# each hold their own data set and the same sweep again in their list of spectra, in scans.
palmsens_nested() {
  awk -v bytes="$(($2 * 1024 * 1024))" 'function set(shift,   u, i, p, f, w, v, t) {
      t = "{\"DataSet\":{\"Values\":["
      for (u = 1; u <= 3; u++) {
        t = t (u > 1 ? "," : "") "{\"Unit\":{\"Type\":\"PalmSens.Units." unit[u] "\"},\"DataValues\":["
        for (i = 0; i < 100; i++) {
          f = 1e5 * exp(log(1e-6) * i / 99); w = 2 * 3.141592653589793 * f
          v = (u == 1) ? f : (u == 2) ? 20 + shift + 250 / (1 + w * w * 1e-6) : 250 * w * 1e-3 / (1 + w * w * 1e-6)
          t = t (i > 0 ? "," : "") sprintf("{\"V\":%.9g}", v)
        }
        t = t "]}"
      }
      return t "]}}"
    }
    BEGIN {
      split("Hertz ZRe ZIm", unit, " ")
      printf "{\"Type\":\"PalmSens.DataFiles.SessionFile\",\"Measurements\":["
      for (m = 0; size < bytes; m++) {
        s = set(m * 1e-3)
        one = (m > 0 ? "," : "") "{\"Title\":\"m\"," substr(s, 2, length(s) - 2) ",\"EISDataList\":[{\"Scans\":[" s "]}]}"
        printf "%s", one; size += length(one)
      }
      printf "]}"
    }' > "$1"
}

# One line of $2 MB of numbers.
oneline() {
  awk -v bytes="$(($2 * 1024 * 1024))" 'BEGIN { for (s = 0; s < bytes; s += 14) printf "%.7E ", s; printf "\n" }' > "$1"
}

eclab "$dir/eclab-61.mpt" 2 72
# 61 sweeps of 72 points in about 1.26 MB, as the file this was measured on first.
awk 'NR <= 4 || $11 <= 61' "$dir/eclab-61.mpt" > "$dir/eclab-1.26MB-61.mpt"
for mb in 1 4 16; do eclab "$dir/eclab-${mb}MB.mpt" "$mb" 200; done
palmsens "$dir/palmsens-60MB.pssession" 60
palmsens_nested "$dir/palmsens-nested-60MB.pssession" 60
oneline "$dir/oneline-60MB.txt" 60

printf "%-28s %10s %8s %10s\n" file bytes seconds maxrss_MB
for f in eclab-1.26MB-61.mpt eclab-1MB.mpt eclab-4MB.mpt eclab-16MB.mpt palmsens-60MB.pssession palmsens-nested-60MB.pssession oneline-60MB.txt; do
  /usr/bin/time -o "$dir/time.txt" -f "%e %M" "$kk" "$dir/$f" > /dev/null 2>&1 || true
  out=$(tail -1 "$dir/time.txt")
  printf "%-28s %10s %8s %10s\n" "$f" "$(stat -c %s "$dir/$f")" "${out% *}" "$(( ${out#* } / 1024 ))"
done
