#!/usr/bin/env bash
# How often norvane-kk --series flags generated series: stationary ones, a step of R2 after the
# tenth spectrum, and a gradual drift of R2, each with 0.2 % noise and SEEDS different seeds.
# Prints a Markdown table: the share of series with any flag, of those flagged where the change
# is (a step at the spectrum after the middle one, as a step; a drift on the last spectrum, as a
# drift), and of those with a flag of another kind or place (a step series flagged anywhere else,
# a drift series flagged as a step).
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
rise=$((count / 2))
# name | gen-series options | the spectrum where the flag belongs (0: none) | its kind
cases=(
  "stationary|--step 0|0|"
  "step 5 %|--step 5|$((rise + 1))|step"
  "step 10 %|--step 10|$((rise + 1))|step"
  "step 15 %|--step 15|$((rise + 1))|step"
  "drift 0.2 %/spectrum|--step 0 --drift 0.2|$count|drift"
  "drift 0.5 %/spectrum|--step 0 --drift 0.5|$count|drift"
  "drift 1 %/spectrum|--step 0 --drift 1|$count|drift"
)
echo "| series ($count spectra, 0.2 % noise) | flagged series | flagged where it changes | other flags | median change there (%) |"
echo "|---|---|---|---|---|"
for c in "${cases[@]}"; do
  IFS='|' read -r name options at kind <<<"$c"
  flagged=0 placed=0 stray=0 changes=()
  for ((seed = 1; seed <= seeds; seed++)); do
    rm -rf "$work/s"
    # shellcheck disable=SC2086
    "$here/gen-series.sh" $options --seed "$seed" "$count" "$work/s" "$rise"
    "$tool" --series --series-csv "$work/s.csv" "$work"/s/cell-*.dat >/dev/null 2>&1 || true
    # Columns: ... 11 change_first_pct, 12 change_previous_pct, 13 flagged, 14 flag.
    read -r any here_flag other change < <(awk -F, -v at="$at" -v kind="$kind" 'NR > 1 {
        sub(/\r$/, "")
        if ($13 == 1) any = 1
        if (NR - 1 == at && $14 == kind) placed = 1
        if (kind == "step" && $13 == 1 && NR - 1 != at) other = 1
        if (kind == "drift" && $14 == "step") other = 1
        if (NR - 1 == at) change = (kind == "step" ? $12 : $11)
      } END { printf "%d %d %d %s\n", any, placed, other, change == "" ? "nan" : change }' "$work/s.csv")
    flagged=$((flagged + any))
    placed=$((placed + here_flag))
    stray=$((stray + other))
    changes+=("$change")
  done
  median=$(printf '%s\n' "${changes[@]}" | sort -g | awk '{ v[NR] = $1 } END { printf "%.2f\n", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
  if [[ $at == 0 ]]; then where="–" median="–" others="–"; else
    where="$((100 * placed / seeds)) %" others="$((100 * stray / seeds)) %"; fi
  echo "| $name | $((100 * flagged / seeds)) % ($flagged of $seeds) | $where | $others | $median |"
done
