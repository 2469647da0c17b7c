#!/bin/bash
# Writes what norvane-kk prints and writes for every file of the corpus and of examples/, under a
# set of option combinations, into one folder, so that two builds can be compared with diff -r:
#   scripts/batch-outputs.sh BUILD/norvane-kk OUTDIR [CORPUS]
# Runs in a fresh working directory with an empty HOME, so that no settings file of the user is
# read (the first-run layout stands, as in the corpus tests); the settings variant below names one.
set -u
tool=$(realpath "$1")
out=$(realpath -m "$2")
corpus=$(realpath "${3:-$(dirname "$0")/../../shared/corpus}")
examples=$(realpath "$(dirname "$0")/../examples")
rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"

files=()
while IFS= read -r f; do files+=("$f"); done < <(find "$corpus" "$examples" -maxdepth 1 -type f ! -name README.md | sort)

# One run: NAME, then the arguments. Paths in the output are made relative to the inputs' folders.
run() {
  local name=$1
  shift
  "$tool" "$@" > "$out/$name.out" 2> "$out/$name.err"
  echo "exit $?" >> "$out/$name.err"
  sed -i -e "s#$corpus/#CORPUS/#g" -e "s#$examples/#EXAMPLES/#g" -e "s#$work/#WORK/#g" "$out/$name.out" "$out/$name.err"
}

for f in "${files[@]}"; do
  base=$(basename "$f")
  mkdir -p "$work/r/$base"
  run "json-$base" --json --result "$work/r/$base/" "$f"
  run "table-$base" "$f"
done

# Option variants on a few files of different kinds.
some=("$examples/two-arc.dat" "$examples/two-arc-drift.dat")
for f in "${files[@]}"; do
  case $(basename "$f") in
  *exampleDataBioLogic.mpt | *exampleData.csv | *Circuit1_EIS_1.z | *LinnetteGEIS*) some+=("$f") ;;
  esac
done
variants=(
  "real:--test real" "imag:--test imag" "auto:--auto" "admittance:--mode admittance"
  "admittance-auto:--mode admittance --auto" "numtau:--num-tau 10" "density:--tau-per-decade 5"
  "noterms:--no-capacitance --no-inductance" "mucrit:--auto --mu-crit 0.5" "range:--fmin 1 --fmax 1000"
  "range-low:--fmin 10" "range-high:--fmax 100" "range-out:--fmin 1e9" "exclude:--exclude 1000,10,0.5"
  "real-auto-range:--test real --auto --fmin 0.5 --fmax 5e4"
)
for v in "${variants[@]}"; do
  name=${v%%:*}
  read -r -a args <<< "${v#*:}"
  mkdir -p "$work/v/$name"
  run "variant-$name" --json --result "$work/v/$name/" "${args[@]}" "${some[@]}"
  run "variant-table-$name" "${args[@]}" "${some[@]}"
done

# Every file in one batch, several jobs; the series of the examples.
run "all-jobs" --json --jobs 4 "${files[@]}"
run "series" --series --series-csv "$work/series.csv" --json "$examples/two-arc.dat" "$examples/two-arc-drift.dat" \
  "$examples/two-arc.dat"
cp "$work/series.csv" "$out/series.csv" 2> /dev/null
# The SVG pictures, drawn by the project's own canvas.
mkdir -p "$work/svg"
run "svg" --plot "$work/svg/p" --plot-format svg "$examples/two-arc.dat" "$examples/two-arc-drift.dat"
# A generic layout from a settings file: no header lines, no count, tab-separated.
printf 'C:\\\r\nC:\\\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n6.28318530717959E-0011\r\n' > "$work/layout.dat"
run "settings" --json --settings "$work/layout.dat" "${files[@]}"

cp -r "$work/r" "$out/results"
cp -r "$work/v" "$out/variant-results"
cp -r "$work/svg" "$out/svg"
echo "$(find "$out" -type f | wc -l) files in $out"
