#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: the normal build, the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, and a short fuzzing run.
#   --no-sanitize   skip the sanitizer build (local use; CI always runs it)
#   --no-fuzz       skip the fuzzing run (nine minutes; NORVANE_FUZZ_SECONDS sets another time)
set -euo pipefail
cd "$(dirname "$0")"

sanitize=1
fuzz=1
for arg in "$@"; do
  case "$arg" in
    --no-sanitize) sanitize=0 ;;
    --no-fuzz) fuzz=0 ;;
    *) echo "usage: ./test.sh [--no-sanitize] [--no-fuzz]" >&2; exit 2 ;;
  esac
done
if [[ "${CI:-}" == "true" ]]; then sanitize=1; fuzz=1; fi

./scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen

if command -v clang-format >/dev/null 2>&1; then
  echo "== Source layout (.clang-format)"
  git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'fuzz/*.cpp' 'python/*.cpp' 'python/*.h' 2>/dev/null |
    xargs clang-format --dry-run --Werror
fi

echo "== Build (build/)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
echo "== Tests (build/)"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600
echo "== Install check (build/ installed into a temporary prefix)"
./scripts/check-install.sh build
if command -v dpkg-buildpackage >/dev/null 2>&1; then
  echo "== Debian packages (dpkg-buildpackage from a clean copy, lintian, hardening-check, install and removal)"
  ./scripts/check-debian-packages.sh
fi

if [[ $sanitize -eq 1 ]]; then
  echo "== Build with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)"
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNORVANE_SANITIZE=ON -DNORVANE_BENCH=OFF >/dev/null
  cmake --build build-asan -j "$jobs"
  echo "== Tests under the sanitizers (build-asan/)"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900
fi

if [[ $fuzz -eq 1 ]] && command -v clang++ >/dev/null 2>&1 && [[ -d fuzz ]] && ls fuzz/*.cpp >/dev/null 2>&1; then
  echo "== Fuzzing (build-fuzz/)"
  # Optimised with the sanitizers: about twelve times the runs of a debug build in the same time.
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DNORVANE_FUZZ=ON -DNORVANE_WITH_QT=OFF -DNORVANE_TESTS=OFF -DNORVANE_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs"
  ./scripts/run-fuzzers.sh build-fuzz "${NORVANE_FUZZ_SECONDS:-540}"
fi

echo "== All tests passed"
