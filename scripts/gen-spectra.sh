#!/usr/bin/env bash
# Writes COUNT generic data files of POINTS points each into DIR: two-arc spectra (a resistance
# in series with two parallel RC elements, values varying from file to file) from 0.01 Hz to
# 100 kHz, in the layout of the first-run settings (six header lines, the count, blank-separated
# f Z' Z''), so that norvane-kk reads them without a settings file. With NOISE, each part has
# Gaussian noise of NOISE % of |Z| added (the same draws on every run).
#   scripts/gen-spectra.sh COUNT POINTS DIR [NOISE]
set -euo pipefail
if [[ $# -lt 3 || $# -gt 4 ]]; then
  echo "usage: scripts/gen-spectra.sh COUNT POINTS DIR [NOISE]" >&2
  exit 2
fi
count=$1 points=$2 dir=$3 noise=${4:-0}
mkdir -p "$dir"
# The C locale keeps "." as the decimal separator whatever the caller's locale is.
LC_ALL=C awk -v count="$count" -v n="$points" -v dir="$dir" -v noise="$noise" 'BEGIN {
  srand(7); pi = atan2(0, -1)
  for (i = 1; i <= count; i++) {
    file = sprintf("%s/spectrum-%05d.dat", dir, i)
    r0 = 5 + (i % 17); r1 = 50 + 7 * (i % 23); c1 = 1e-6 * (1 + i % 5)
    r2 = 100 + 11 * (i % 29); c2 = 1e-3 * (1 + i % 7)
    printf "generated two-arc spectrum %d\r\nR0=%g R1=%g C1=%g R2=%g C2=%g\r\n\r\n\r\n\r\n\r\n%d\r\n", \
      i, r0, r1, c1, r2, c2, n > file
    for (k = 0; k < n; k++) {
      f = 0.01 * 10 ^ (7 * k / (n - 1)); w = 2 * pi * f
      a1 = w * r1 * c1; a2 = w * r2 * c2
      re = r0 + r1 / (1 + a1 * a1) + r2 / (1 + a2 * a2)
      im = -r1 * a1 / (1 + a1 * a1) - r2 * a2 / (1 + a2 * a2)
      if (noise > 0) {
        # Box-Muller: two normal draws from four uniform ones.
        mag = sqrt(re * re + im * im)
        re += noise / 100 * mag * sqrt(-2 * log(1 - rand())) * cos(2 * pi * rand())
        im += noise / 100 * mag * sqrt(-2 * log(1 - rand())) * cos(2 * pi * rand())
      }
      printf "%.10e %.10e %.10e\r\n", f, re, im > file
    }
    close(file)
  }
}'
