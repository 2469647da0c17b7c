#!/usr/bin/env bash
# Installs a build into a temporary prefix and tries it from there: the installed norvane-kk
# (--version, a batch and a report on the installed examples), the manual pages, and, where the
# tools are present, the desktop entry, the AppStream metainfo, the MIME entry and the Debian
# package.
#   scripts/check-install.sh BUILD_DIR [--deb]
set -euo pipefail
build=${1:?usage: scripts/check-install.sh BUILD_DIR [--deb]}
deb=0
[[ "${2:-}" == "--deb" ]] && deb=1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
docs=$prefix/share/doc/norvane
kk=$prefix/bin/norvane-kk

"$kk" --version | grep -q '^norvane-kk [0-9]' || { echo "installed norvane-kk --version failed" >&2; exit 1; }
mkdir "$scratch/work"
(cd "$scratch/work" && "$kk" --report report.html "$docs"/examples/*.dat "$docs"/examples/formats/* >batch.txt)
lines=$(wc -l <"$scratch/work/batch.txt")
[[ $lines -ge 3 ]] || { echo "installed norvane-kk tested too few examples" >&2; exit 1; }
grep -q '<svg' "$scratch/work/report.html" || { echo "the report has no plots" >&2; exit 1; }
echo "installed norvane-kk: $((lines - 1)) examples tested, report written"

for page in "$prefix"/share/man/man1/*.1; do
  problems=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || true)
  [[ -z "$problems" ]] || { echo "$page: $problems" >&2; exit 1; }
done

if [[ -x $prefix/bin/norvane ]]; then
  "$prefix/bin/norvane" --version | grep -q '^norvane [0-9]' || { echo "installed norvane --version failed" >&2; exit 1; }
  for size in 16 32 48 64 128 256; do
    [[ -f $prefix/share/icons/hicolor/${size}x$size/apps/norvane.png ]] || { echo "icon $size missing" >&2; exit 1; }
  done
  [[ -f $prefix/share/icons/hicolor/scalable/apps/norvane.svg ]] || { echo "SVG icon missing" >&2; exit 1; }
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/norvane.desktop"
    echo "desktop entry valid"
  fi
  if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/org.norvane.Norvane.metainfo.xml" >/dev/null
    echo "metainfo valid"
  fi
  if command -v update-mime-database >/dev/null && command -v gio >/dev/null; then
    XDG_DATA_DIRS=$prefix/share update-mime-database "$prefix/share/mime"
    printf 'KRA-KRO-ZZ\r\n' >"$scratch/work/result.nrv"
    printf 'RESAVED-ZZ\r\n' >"$scratch/work/cell.dat"
    for pair in result.nrv:application/x-norvane-result cell.dat:application/x-norvane-resaved; do
      type=$(XDG_DATA_DIRS=$prefix/share XDG_DATA_HOME=$scratch/none gio info -a standard::content-type \
        "$scratch/work/${pair%%:*}" | sed -n 's/.*standard::content-type: //p')
      [[ $type == "${pair#*:}" ]] || { echo "${pair%%:*} is seen as '$type'" >&2; exit 1; }
    done
    echo "MIME types recognised"
  fi
fi

if [[ $deb -eq 1 ]] && command -v dpkg-shlibdeps >/dev/null; then
  out=$(cd "$build" && cpack -G DEB -B "$scratch/package" 2>&1) || { echo "$out" >&2; exit 1; }
  package=$(ls "$scratch"/package/norvane_*.deb)
  depends=$(dpkg-deb -f "$package" Depends)
  [[ $depends == *libqt6widgets6* && $depends == *libc6* ]] || { echo "package dependencies: $depends" >&2; exit 1; }
  dpkg-deb -x "$package" "$scratch/root"
  "$scratch/root/usr/bin/norvane-kk" --version >/dev/null
  echo "Debian package $(basename "$package"): Depends: $depends"
fi
