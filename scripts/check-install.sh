#!/usr/bin/env bash
# Installs a build into a temporary prefix and tries it from there: the installed norvane-kk
# (--version, a batch and a report on the installed examples), the manual pages, the copyright
# file and the changelog, that no file of the shared instrument-file corpus is installed, the
# Python module (imported from the prefix by the Python it was built for, its results as
# norvane-kk's), and, where the tools are present, the desktop entry, the AppStream metainfo
# (--pedantic), the MIME entry and the names after the application ID. Any error or warning of a
# validator fails the check. The Debian packages are checked by scripts/check-debian-packages.sh.
#   scripts/check-install.sh BUILD_DIR
# NORVANE_CORPUS_DIR names the corpus folder when it is not ../shared/corpus beside the tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: scripts/check-install.sh BUILD_DIR}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
corpus=${NORVANE_CORPUS_DIR:-$root/../shared/corpus}

fail() { echo "$*" >&2; exit 1; }

# check_tree ROOT: what any installed tree must hold and must not hold.
check_tree() {
  local tree=$1 docs=$1/share/doc/norvane
  head -n 1 "$docs/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "$docs/copyright is not in the machine-readable form"
  grep -qx 'License: MIT' "$docs/copyright" || fail "$docs/copyright names no MIT licence"
  [[ -f $docs/changelog.gz || -f $docs/changelog ]] || fail "no changelog in $docs"
  # The examples are exactly the project's own; the corpus is not the project's and never installed.
  diff -r "$root/examples" "$docs/examples" >/dev/null || fail "installed examples differ from examples/"
  if [[ -d $corpus ]]; then
    local sums
    sums=$(find "$corpus" -type f -exec sha256sum {} + | cut -d' ' -f1 | sort -u)
    while IFS= read -r line; do
      if grep -qx "${line%% *}" <<<"$sums"; then fail "a corpus file is installed: ${line#*  }"; fi
    done < <(find "$tree" -type f -exec sha256sum {} +)
  fi
  return 0
}

# The installed programs see an empty configuration folder, not the user's own settings.
export XDG_CONFIG_HOME=$scratch/config
cmake --install "$build" --prefix "$prefix" >/dev/null
docs=$prefix/share/doc/norvane
kk=$prefix/bin/norvane-kk
check_tree "$prefix"

"$kk" --version | grep -q '^norvane-kk [0-9]' || { echo "installed norvane-kk --version failed" >&2; exit 1; }
mkdir "$scratch/work"
(cd "$scratch/work" && "$kk" --report report.html "$docs"/examples/*.dat "$docs"/examples/formats/* >batch.txt)
lines=$(wc -l <"$scratch/work/batch.txt")
[[ $lines -ge 3 ]] || { echo "installed norvane-kk tested too few examples" >&2; exit 1; }
grep -q '<svg' "$scratch/work/report.html" || { echo "the report has no plots" >&2; exit 1; }
echo "installed norvane-kk: $((lines - 1)) examples tested, report written"

# check_python PACKAGES: the installed module imports from PACKAGES with the Python it was built
# for and tests the installed example as norvane-kk does.
python=$(sed -n 's/^Python3_EXECUTABLE:FILEPATH=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
python=${python:-/usr/bin/python3}
check_python() {
  local packages=$1
  [[ -d $packages/norvane ]] || return 0
  [[ -f $packages/norvane/py.typed && -f $packages/norvane/_norvane.pyi ]] || fail "no type stubs in $packages/norvane"
  local expected got
  expected=$("$kk" --json --auto "$docs/examples/two-arc.dat")
  got=$(cd "$scratch/work" && PYTHONPATH=$packages PYTHONDONTWRITEBYTECODE=1 "$python" -c '
import json, sys, norvane
assert norvane.__file__.startswith(sys.argv[2]), norvane.__file__
[s] = norvane.read(sys.argv[1])
r = norvane.test(s.frequency, s.impedance, auto=True).to_dict()
r.update(file=s.file, format=s.format)
print(json.dumps(r, separators=(",", ":")))' "$docs/examples/two-arc.dat" "$packages") || fail "the installed Python module failed"
  [[ $("$python" -c 'import json, sys; print(json.loads(sys.argv[1]) == json.loads(sys.argv[2]))' "$expected" "$got") == True ]] ||
    fail "the installed Python module and norvane-kk differ: $got / $expected"
  echo "installed Python module ${packages#"$scratch"/}/norvane: results as norvane-kk's"
}
check_python "$prefix/lib/python3/dist-packages"

pages=("$prefix"/share/man/man1/*)
[[ ${#pages[@]} -ge 1 && -f ${pages[0]} ]] || fail "no manual pages installed"
for page in "${pages[@]}"; do
  problems=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || true)
  [[ -z "$problems" ]] || fail "$page: $problems"
done

if [[ -x $prefix/bin/norvane ]]; then
  "$prefix/bin/norvane" --version | grep -q '^norvane [0-9]' || fail "installed norvane --version failed"
  # One desktop entry, named after the reverse-DNS application ID; the rest follows its name.
  entries=("$prefix"/share/applications/*.desktop)
  [[ ${#entries[@]} -eq 1 && -f ${entries[0]} ]] || fail "not one desktop entry: ${entries[*]}"
  desktop=${entries[0]}
  id=$(basename "$desktop" .desktop)
  [[ $id =~ ^[a-z][a-z0-9]*(\.[a-z][a-z0-9_-]*){2,}$ ]] || fail "desktop entry $id is not named by a reverse-DNS ID"
  grep -qx "Icon=$id" "$desktop" || fail "the desktop entry's icon is not $id"
  metainfo=$prefix/share/metainfo/$id.metainfo.xml
  [[ -f $metainfo ]] || fail "no metainfo $id.metainfo.xml"
  grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's ID is not $id"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo launches no $id.desktop"
  [[ -f $prefix/share/mime/packages/$id.xml ]] || fail "no MIME entry $id.xml"
  for size in 16 32 48 64 128 256; do
    [[ -f $prefix/share/icons/hicolor/${size}x$size/apps/$id.png ]] || fail "icon $size missing"
  done
  [[ -f $prefix/share/icons/hicolor/scalable/apps/$id.svg ]] || fail "SVG icon missing"
  if command -v desktop-file-validate >/dev/null; then
    problems=$(desktop-file-validate "$desktop" 2>&1) || true
    [[ -z "$problems" ]] || fail "$problems"
    echo "desktop entry $id.desktop valid"
  fi
  if command -v appstreamcli >/dev/null; then
    cmake -DAPPSTREAMCLI="$(command -v appstreamcli)" -DMETAINFO="$metainfo" -P "$root/cmake/CheckMetainfo.cmake" >/dev/null
    echo "metainfo valid (--pedantic, no remarks)"
  fi
  if command -v update-mime-database >/dev/null && command -v gio >/dev/null; then
    XDG_DATA_DIRS=$prefix/share update-mime-database "$prefix/share/mime" 2>/dev/null
    printf 'KRA-KRO-ZZ\r\n' >"$scratch/work/result.nrv"
    printf 'RESAVED-ZZ\r\n' >"$scratch/work/cell.dat"
    for pair in result.nrv:application/x-norvane-result cell.dat:application/x-norvane-resaved; do
      type=$(XDG_DATA_DIRS=$prefix/share XDG_DATA_HOME=$scratch/none gio info -a standard::content-type \
        "$scratch/work/${pair%%:*}" | sed -n 's/.*standard::content-type: //p')
      [[ $type == "${pair#*:}" ]] || fail "${pair%%:*} is seen as '$type'"
    done
    echo "MIME types recognised"
    # A double click opens each file type with the program: its desktop entry is their default.
    if command -v update-desktop-database >/dev/null && command -v xdg-mime >/dev/null; then
      update-desktop-database "$prefix/share/applications"
      for type in $(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$prefix/share/mime/packages/$id.xml"); do
        app=$(XDG_DATA_DIRS=$prefix/share:/usr/share XDG_DATA_HOME=$scratch/none XDG_CURRENT_DESKTOP=GNOME \
          xdg-mime query default "$type")
        [[ $app == "$id.desktop" ]] || fail "$type opens with '$app', not $id.desktop"
      done
      echo "every MIME type opens with $id.desktop"
    fi
  fi
fi
