#!/usr/bin/env bash
# How often norvane-kk --series flags generated series: stationary ones, a step of R2 after the
# tenth spectrum, and a gradual drift of R2, each with 0.2 % noise and SEEDS different seeds.
# Prints a Markdown table: the share of series with any flag, and of those flagged where the
# change is (the step at spectrum 11; a drift on the last spectrum).
#   scripts/measure-series-flags.sh BUILD_DIR [SEEDS] [COUNT]   (SEEDS 100, COUNT 20 spectra)
set -euo pipefail
if [[ $# -lt 1 || $# -gt 3 ]]; then
  echo "usage: scripts/measure-series-flags.sh BUILD_DIR [SEEDS] [COUNT]" >&2
  exit 2
fi
tool=$1/norvane-kk seeds=${2:-100} count=${3:-20}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# name | gen-series options | the spectrum where the flag belongs (0: anywhere)
cases=(
  "stationary|--step 0|0"
  "step 5 %|--step 5|11"
  "step 10 %|--step 10|11"
  "step 15 %|--step 15|11"
  "drift 0.5 %/spectrum|--step 0 --drift 0.5|$count"
  "drift 1 %/spectrum|--step 0 --drift 1|$count"
  "drift 0.2 %/spectrum|--step 0 --drift 0.2|$count"
)
echo "| series ($count spectra, 0.2 % noise) | flagged series | flagged where it changes | median change there (%) |"
echo "|---|---|---|---|"
for c in "${cases[@]}"; do
  IFS='|' read -r name options at <<<"$c"
  flagged=0 placed=0 changes=()
  for ((seed = 1; seed <= seeds; seed++)); do
    rm -rf "$work/s"
    # shellcheck disable=SC2086
    "$here/gen-series.sh" $options --seed "$seed" "$count" "$work/s" 10
    "$tool" --series --series-csv "$work/s.csv" "$work"/s/cell-*.dat >/dev/null 2>&1 || true
    # Columns: ... 11 change_first_pct, 12 change_previous_pct, 13 flagged, 14 flag.
    read -r any here_flag change < <(awk -F, -v at="$at" 'NR > 1 {
        if ($13 == 1) any = 1
        if (NR - 1 == at && $13 == 1) placed = 1
        if (NR - 1 == at) change = (at == 11 ? $12 : $11)
      } END { printf "%d %d %s\n", any, placed, change == "" ? "nan" : change }' "$work/s.csv")
    flagged=$((flagged + any))
    placed=$((placed + here_flag))
    changes+=("$change")
  done
  median=$(printf '%s\n' "${changes[@]}" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
  if [[ $at == 0 ]]; then where="–" median="–"; else where="$((100 * placed / seeds)) %"; fi
  echo "| $name | $((100 * flagged / seeds)) % ($flagged of $seeds) | $where | $median |"
done
