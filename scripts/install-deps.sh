#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when any is missing.
# As root (or with sudo) it runs apt-get; otherwise it names the packages and stops.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  pybind11-dev python3-dev python3-numpy python3-matplotlib jupyter-nbconvert python3-ipykernel
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libqt6svg6-dev
  clang libclang-rt-14-dev clang-format
  xvfb xauth fonts-dejavu-core
  nlohmann-json3-dev libeigen3-dev libqd-dev
  libpixman-1-dev libfreetype-dev libfontconfig-dev libpng-dev cmark groff-base
  desktop-file-utils appstream lintian shared-mime-info libglib2.0-bin xdg-utils man-db dpkg-dev file
  build-essential debhelper dh-python python3-dev pybind11-dev python3-numpy devscripts
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo=(sudo)
else
  echo "These Debian packages are missing: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq "${missing[@]}"
