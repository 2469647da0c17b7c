#!/usr/bin/env bash
# Writes a series of COUNT spectra of one cell measured once an hour into DIR, as generic data
# files in the first-run layout: 20 ohm in series with 100 ohm || 1 uF and R2 || 1 mF, 50 points
# from 100 kHz down to 10 mHz with 0.2 % noise (seeded, so the same every time). R2 is 250 ohm up
# to spectrum RISE_AFTER and 15 % higher from the next one on. The file times are one hour apart,
# so that --series-order mtime finds the same order.
#   scripts/gen-series.sh [options] COUNT DIR [RISE_AFTER]   (RISE_AFTER defaults to 10)
# Options (before or after the operands):
#   --step PCT    the rise of R2 after RISE_AFTER, in percent (default 15; 0 for none)
#   --drift PCT   R2 grows by PCT percent of 250 ohm from each spectrum to the next (default 0),
#                 a gradual drift on top of any step
#   --noise PCT   relative noise of each value, in percent (default 0.2)
#   --seed N      seed of the noise (default 13)
set -euo pipefail
usage() {
  echo "usage: scripts/gen-series.sh [--step PCT] [--drift PCT] [--noise PCT] [--seed N] COUNT DIR [RISE_AFTER]" >&2
  exit 2
}
step=15 drift=0 noise=0.2 seed=13
operands=()
while [[ $# -gt 0 ]]; do
  case $1 in
    --step|--drift|--noise|--seed)
      [[ $# -ge 2 ]] || usage
      case $1 in --step) step=$2 ;; --drift) drift=$2 ;; --noise) noise=$2 ;; --seed) seed=$2 ;; esac
      shift 2 ;;
    --*) usage ;;
    *) operands+=("$1"); shift ;;
  esac
done
if [[ ${#operands[@]} -lt 2 || ${#operands[@]} -gt 3 ]]; then usage; fi
count=${operands[0]} dir=${operands[1]} rise=${operands[2]:-10}
mkdir -p "$dir"
LC_ALL=C awk -v count="$count" -v dir="$dir" -v rise="$rise" -v step="$step" -v drift="$drift" \
  -v noise="$noise" -v seed="$seed" 'function gauss() {
    return sqrt(-2 * log(1 - rand())) * cos(2 * atan2(0, -1) * rand())
  }
  BEGIN {
  srand(seed)
  pi = atan2(0, -1); n = 50; sigma = noise / 100
  for (i = 1; i <= count; i++) {
    file = sprintf("%s/cell-%03d.dat", dir, i)
    r2 = 250 * (1 + drift / 100 * (i - 1)) + (i <= rise ? 0 : 250 * step / 100)
    printf "cell series, spectrum %d\r\nR0=20 R1=100 C1=1e-06 R2=%g C2=0.001\r\nnoise %g %%\r\n\r\n\r\n\r\n%d\r\n", \
      i, r2, noise, n > file
    for (k = 0; k < n; k++) {
      f = 1e5 * 10 ^ (-7 * k / (n - 1)); w = 2 * pi * f
      a1 = w * 100 * 1e-6; a2 = w * r2 * 1e-3
      re = 20 + 100 / (1 + a1 * a1) + r2 / (1 + a2 * a2)
      im = -100 * a1 / (1 + a1 * a1) - r2 * a2 / (1 + a2 * a2)
      printf "%.10e %.10e %.10e\r\n", f, re * (1 + sigma * gauss()), im * (1 + sigma * gauss()) > file
    }
    close(file)
  }
}'
# One hour apart, the first COUNT hours before now.
now=$(date +%s)
for ((i = 1; i <= count; i++)); do
  touch -d "@$((now - (count - i) * 3600))" "$(printf '%s/cell-%03d.dat' "$dir" "$i")"
done
