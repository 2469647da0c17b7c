#!/usr/bin/env bash
# Installs what is missing, builds into build/, and starts the desktop program in the directory
# it was called from (the program keeps its settings file KKsystem.dat there).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
(
  cd "$here"
  ./scripts/install-deps.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j "$(nproc 2>/dev/null || echo 2)"
)
exec "$here/build/norvane" "$@"
