#!/usr/bin/env bash
# How much the series' R0 and sum of RC resistances scatter over spectra of one unchanged cell,
# against a real step: per seed, eleven generated spectra (scripts/gen-series.sh, 0.2 % noise,
# each with noise of its own) of which the first ten are identical and the eleventh has R2 raised
# by 37.5 ohm (15 % of 250). Prints a Markdown table per seed: the relative standard deviation
# and the range of R0 and of the sum over the ten, the eleventh's step of the sum against their
# mean (in ohm and in standard deviations), whether it lies outside their range, and which
# spectra norvane-kk --series flags. Extra options (e.g. --num-tau 20) go to norvane-kk.
#   scripts/measure-series-scatter.sh BUILD_DIR [SEEDS] [norvane-kk options...]   (SEEDS 5)
set -euo pipefail
if [[ $# -lt 1 ]]; then
  echo "usage: scripts/measure-series-scatter.sh BUILD_DIR [SEEDS] [norvane-kk options...]" >&2
  exit 2
fi
tool=$1/norvane-kk seeds=${2:-5}
shift $(($# >= 2 ? 2 : 1))
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "| seed | R0 SD (%) | R0 range (ohm) | sum SD (%) | sum range (ohm) | step of the sum (ohm) | step in SDs | outside the range | flagged spectra |"
echo "|---|---|---|---|---|---|---|---|---|"
for ((seed = 1; seed <= seeds; seed++)); do
  rm -rf "$work/s"
  "$here/gen-series.sh" --step 15 --seed "$seed" 11 "$work/s" 10
  "$tool" "$@" --series --series-csv "$work/s.csv" "$work"/s/cell-*.dat >/dev/null 2>&1 || true
  # Columns: ... 9 r0, 10 sum_rc, ... 13 flagged, 14 flag.
  awk -F, -v seed="$seed" 'function sd(v, m,   i, q) {
      q = 0; for (i = 1; i <= 10; i++) q += (v[i] - m) ^ 2; return sqrt(q / 9)
    }
    NR > 1 {
      sub(/\r$/, ""); i = NR - 1
      r0[i] = $9; sum[i] = $10
      if ($13 == 1) flags = flags (flags == "" ? "" : " ") i "(" $14 ")"
    }
    END {
      m0 = 0; ms = 0; lo0 = hi0 = r0[1]; los = his = sum[1]
      for (i = 1; i <= 10; i++) {
        m0 += r0[i] / 10; ms += sum[i] / 10
        if (r0[i] < lo0) lo0 = r0[i]; if (r0[i] > hi0) hi0 = r0[i]
        if (sum[i] < los) los = sum[i]; if (sum[i] > his) his = sum[i]
      }
      s0 = sd(r0, m0); ss = sd(sum, ms); step = sum[11] - ms
      printf "| %d | %.2f | %.2f | %.2f | %.1f | %.1f | %.1f | %s | %s |\n", seed, 100 * s0 / m0, hi0 - lo0,
        100 * ss / ms, his - los, step, step / ss, (sum[11] > his || sum[11] < los) ? "yes" : "no",
        flags == "" ? "none" : flags
    }' "$work/s.csv"
done
