#!/usr/bin/env bash
# Checks the MIME types of data/norvane-mime.xml as a desktop sees them: the entry is installed
# with the system's database into a temporary folder, and `xdg-mime query filetype` (through gio,
# as on a GNOME desktop) names the type of each example file and of each file of the shared
# instrument-file corpus. Files of a recognised format get its type; files of other kinds (a
# compressed .z, plain .txt and .csv tables) keep the type they had.
#   scripts/check-mime-types.sh [MIME_XML]
# NORVANE_CORPUS_DIR names the corpus folder when it is not ../shared/corpus beside the tree; the
# corpus files are skipped when it is absent.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
xml=${1:-$root/data/norvane-mime.xml}
corpus=${NORVANE_CORPUS_DIR:-$root/../shared/corpus}
for tool in xdg-mime gio update-mime-database; do
  command -v "$tool" >/dev/null || { echo "check-mime-types: $tool is missing" >&2; exit 1; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/share/mime/packages" "$scratch/files"
cp "$xml" "$scratch/share/mime/packages/norvane.xml"
update-mime-database "$scratch/share/mime" 2>/dev/null
export XDG_DATA_DIRS=$scratch/share:/usr/local/share:/usr/share XDG_DATA_HOME=$scratch/none XDG_CURRENT_DESKTOP=GNOME

ours=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$xml")
failures=0
# expect FILE TYPE: TYPE is a MIME type, or "other" for any type that is not one of ours.
expect() {
  local file=$1 want=$2 got
  got=$(xdg-mime query filetype "$file" 2>/dev/null || true)
  if [[ $want == other ]]; then
    if [[ -z $got ]] || grep -qxF "$got" <<<"$ours"; then
      echo "FAIL $(basename "$file"): '$got', expected a type not of Norvane's" >&2
      failures=$((failures + 1))
    fi
  elif [[ $got != "$want" ]]; then
    echo "FAIL $(basename "$file"): '$got', expected $want" >&2
    failures=$((failures + 1))
  fi
}

ex=$root/examples
expect "$ex/formats/acm.txt" application/x-acm-impedance
expect "$ex/formats/autolab.P00" application/x-autolab-impedance
expect "$ex/formats/nine-column.dat" application/x-ninecolumn-impedance
expect "$ex/formats/numbered.crv" application/x-numbered-impedance
expect "$ex/formats/resaved.dat" application/x-norvane-resaved
expect "$ex/formats/version6.dfr" application/x-dfr-impedance
expect "$ex/formats/version8.dfr" application/x-dfr-impedance
for f in zplot2.z zplotw.z zview-calculated.z; do expect "$ex/formats/$f" application/x-zplot-impedance; done
expect "$ex/two-arc.dat" other

# Files of other programs under the same extensions keep their types.
printf '\037\235\220hello' >"$scratch/files/archive.z"
expect "$scratch/files/archive.z" application/x-compress
printf 'shopping list\r\nmilk\r\n' >"$scratch/files/notes.txt"
expect "$scratch/files/notes.txt" text/plain
printf 'KRA-KRO-ZZ\r\n' >"$scratch/files/result.nrv"
expect "$scratch/files/result.nrv" application/x-norvane-result

checked=13
if [[ -d $corpus ]]; then
  # Corpus file (name after the repository prefix) and its type.
  while read -r name type; do
    [[ -z $name ]] && continue
    file=$corpus/$name
    [[ -f $file ]] || { echo "FAIL corpus file $name is missing" >&2; failures=$((failures + 1)); continue; }
    expect "$file" "$type"
    checked=$((checked + 1))
  done <<'TABLE'
ECSHackWeek_impedance.py__data_Circuit1_EIS_1.z application/x-zplot-impedance
ECSHackWeek_impedance.py__data_exampleDataZPlot.z application/x-zplot-impedance
ECSHackWeek_impedance.py__data_exampleDataZPlot_noComments.z application/x-zplot-impedance
vyrjana_pyimpspec__tests_data.z application/x-zplot-impedance
ECSHackWeek_impedance.py__data_exampleDataAutolab.txt application/x-zplot-impedance
ECSHackWeek_impedance.py__data_exampleDataBioLogic.mpt application/x-eclab-text
vyrjana_pyimpspec__tests_data.mpt application/x-eclab-text
ECSHackWeek_impedance.py__data_exampleDataBioLogic.mpr application/x-eclab-binary
dgbowl_yadg__tests_test_x_eclab_peis.issue_225.with_ece.mpr application/x-eclab-binary
nomad-hzb_nomad-chemical-energy__tests_data_GEIS_nesd.mpr application/x-eclab-binary
nomad-hzb_nomad-chemical-energy__tests_data_PEIS_nesd.mpr application/x-eclab-binary
vyrjana_pyimpspec__tests_data.dta application/x-gamry-data
ECSHackWeek_impedance.py__data_exampleDataVersaStudio.par application/x-versastudio-data
vyrjana_pyimpspec__tests_data.P00 application/x-autolab-impedance
vyrjana_pyimpspec__tests_data.dfr application/x-dfr-impedance
vyrjana_pyimpspec__tests_data.pssession application/x-palmsens-session
vyrjana_pyimpspec__tests_data.idf application/x-ivium-data
Zahner-elektrik_Zahner-Analysis-Python__Examples_BasicIntroduction_rc-data.ism application/x-zahner-spectrum
nomad-hzb_nomad-chemical-energy__tests_data_02_peis_ocv.ism application/x-zahner-spectrum
nomad-hzb_nomad-chemical-energy__tests_data_geis-100ma.ism application/x-zahner-spectrum
AUTODIAL_AutoEIS__assets_test_data.txt text/plain
ECSHackWeek_impedance.py__data_exampleDataBioLogic.txt text/plain
ECSHackWeek_impedance.py__data_exampleDataCHInstruments.txt text/plain
ECSHackWeek_impedance.py__data_exampleDataParstat.txt text/plain
ECSHackWeek_impedance.py__data_exampleDataPowersuite.txt text/plain
ECSHackWeek_impedance.py__data_exampleData.csv text/csv
ECSHackWeek_impedance.py__data-files_LinnetteGEIS_Test_4hrs.csv text/csv
mdmurbach_ImpedanceAnalyzer__application_static_data_examples_samsung_example.csv text/csv
vyrjana_pyimpspec__tests_data-comma-decimal-separator.csv text/csv
vyrjana_pyimpspec__tests_data-header-variant-2.csv text/csv
vyrjana_pyimpspec__tests_data-header-variant-4.csv text/csv
vyrjana_pyimpspec__tests_data.i2b other
TABLE
fi
echo "MIME types: $checked files checked, $failures wrong"
[[ $failures -eq 0 ]]
