#!/usr/bin/env bash
# Builds the Debian packages from a clean copy of the tree (dpkg-buildpackage -us -uc -b, once,
# on every core; the tests ran before, so DEB_BUILD_OPTIONS=nocheck), then checks them: lintian
# --pedantic on the .changes (an error or a warning fails; the remaining remarks are shown),
# hardening-check on both programs, norvane-cli free of Qt and X11, each package's files, and, as
# root on a machine where Norvane's packages are not installed, each package installed on its
# own with apt, used and removed again.
#   scripts/check-debian-packages.sh [OUTPUT_DIR]
# OUTPUT_DIR keeps the packages (default: a temporary folder, removed at the end).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "check-debian-packages: $*" >&2; exit 1; }
for tool in dpkg-buildpackage lintian hardening-check; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
out=${1:-$scratch/out}
mkdir -p "$out"
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
src=$scratch/norvane-$version
mkdir -p "$src"
# The tree as git knows it (tracked and new files, without the build folders and what is ignored);
# outside a git checkout, everything but the build folders.
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$src")
else
  (cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name 'build*' ! -name out -exec cp -a -t "$src" {} +)
fi
jobs=$(nproc 2>/dev/null || echo 2)
echo "building the packages of norvane $version"
if ! (cd "$src" && DEB_BUILD_OPTIONS="nocheck parallel=$jobs" DEB_BUILD_PROFILES=nocheck dpkg-buildpackage -us -uc -b >"$scratch/build.log" 2>&1); then
  tail -n 60 "$scratch/build.log" >&2
  fail "dpkg-buildpackage failed"
fi
grep -E '^dpkg-genchanges: warning' "$scratch/build.log" || true
mv "$scratch"/*.deb "$scratch"/*.changes "$scratch"/*.buildinfo "$out"/
changes=$out/norvane_${version}_$(dpkg --print-architecture).changes

status=0
tags=$(lintian --pedantic --display-info --fail-on error,warning --tag-display-limit 0 "$changes" 2>&1) || status=$?
tags=$(grep -v '^running with root privileges' <<<"$tags" || true)
[[ -z $tags ]] || echo "$tags"
[[ $status -eq 0 ]] || fail "lintian found errors or warnings"
echo "lintian --pedantic: no errors, no warnings"

tree=$scratch/tree
for deb in "$out"/norvane_"$version"_*.deb "$out"/norvane-cli_"$version"_*.deb; do dpkg-deb -x "$deb" "$tree"; done
# Control-flow protection cannot be had on Debian 12: its C start-up files carry no IBT/SHSTK mark.
hardening-check --nocfprotection "$tree/usr/bin/norvane" "$tree/usr/bin/norvane-kk" || fail "hardening-check failed"
if ldd "$tree/usr/bin/norvane-kk" | grep -i -E 'qt|x11|xcb'; then fail "norvane-kk links Qt or X11"; fi
depends=$(dpkg-deb -f "$out"/norvane-cli_"$version"_*.deb Depends)
if grep -q -i -E 'qt|x11|xcb' <<<"$depends"; then fail "norvane-cli depends on $depends"; fi
echo "norvane-cli: Depends: $depends"
for path in usr/share/doc/norvane-cli/examples/two-arc.dat usr/share/man/man1/norvane-kk.1.gz \
  usr/share/man/man1/norvane.1.gz usr/share/doc/norvane/html/index.html usr/share/mime/packages; do
  [[ -e $tree/$path ]] || fail "no $path in the packages"
done
[[ ! -e $tree/usr/share/doc/norvane/README.md ]] || fail "the README is installed uncompressed"
ls "$out"/python3-norvane_*.deb >/dev/null 2>&1 ||
  echo "python3-norvane: not built (the source has no Python module yet)"

# Installing touches the system: only as root, and only where no package of Norvane is installed.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' norvane norvane-cli python3-norvane 2>/dev/null |
  grep -c ' installed$' || true)
if [[ $(id -u) -ne 0 || $installed -ne 0 ]] || ! command -v apt-get >/dev/null; then
  echo "packages not installed for a try (not root, or Norvane's packages already installed)"
  exit 0
fi
export DEBIAN_FRONTEND=noninteractive
try_package() {
  local name=$1 deb=$2 check=$3
  apt-get install -y -qq "$deb" >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log" >&2; fail "$name does not install"; }
  (cd "$scratch" && eval "$check") || { apt-get purge -y -qq "$name" >/dev/null 2>&1; fail "$name does not work installed"; }
  apt-get purge -y -qq "$name" >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log" >&2; fail "$name does not remove"; }
  [[ -z $(dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep ' installed$') ]] || fail "$name is still installed"
  echo "$name: installed, used and removed"
}
try_package norvane-cli "$(ls "$out"/norvane-cli_"$version"_*.deb)" \
  'norvane-kk --plot p /usr/share/doc/norvane-cli/examples/two-arc.dat >kk.txt && [[ -s p-complex.png ]]'
try_package norvane "$(ls "$out"/norvane_"$version"_*.deb)" \
  'norvane --version | grep -q "^norvane '"$version"'" && [[ -f /usr/share/applications/io.github.norvane.norvane.desktop ]]'
if ls "$out"/python3-norvane_*.deb >/dev/null 2>&1; then
  # Debian's own Python, whatever python3 comes first on the PATH: the module is installed for it.
  try_package python3-norvane "$(ls "$out"/python3-norvane_*.deb)" \
    'cd / && /usr/bin/python3 -c "import numpy, norvane; f = numpy.logspace(5, -2, 40); print(norvane.test(f, 10 + 100 / (1 + 2j * numpy.pi * f * 1e-3)).verdict)"'
fi
