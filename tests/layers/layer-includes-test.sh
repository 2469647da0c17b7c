#!/bin/sh
# The layer check catches an include of a layer above whatever its spelling, and lets a legal one
# through: each case compiles a small tree with the real compiler through cmake/layer-includes.sh.
#   layer-includes-test.sh LAUNCHER COMPILER
set -u
launcher=$1
compiler=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/src/low" "$tmp/src/high"
echo 'inline int high() { return 2; }' > "$tmp/src/high/High.h"
echo '#include "high/High.h"' > "$tmp/src/low/Indirect.h"
echo 'inline int low() { return 1; }' > "$tmp/src/low/Low.h"
failures=0

# expect NAME OUTCOME LINE: compiles src/low/Case.cpp holding LINE in layer "low".
expect() {
  printf '%s\nint f() { return 0; }\n' "$3" > "$tmp/src/low/Case.cpp"
  rm -f "$tmp/case.o"
  if sh "$launcher" low low "$tmp/src" -- "$compiler" -I"$tmp/src" -MD -MF "$tmp/case.d" \
      -c "$tmp/src/low/Case.cpp" -o "$tmp/case.o" 2>"$tmp/err"; then got=builds; else got=refused; fi
  if [ "$got" != "$2" ]; then
    echo "FAILED: $1: expected the compile to be $2, it was $got"; cat "$tmp/err"; failures=$((failures + 1))
  elif [ "$got" = refused ] && [ -e "$tmp/case.o" ]; then
    echo "FAILED: $1: the object of a refused compile was left behind"; failures=$((failures + 1))
  elif [ "$got" = refused ] && ! grep -q "high/High.h" "$tmp/err"; then
    echo "FAILED: $1: the message does not name the header:"; cat "$tmp/err"; failures=$((failures + 1))
  fi
}

expect "same layer" builds '#include "low/Low.h"'
expect "relative within the layer" builds '#include "Low.h"'
expect "from the root" refused '#include "high/High.h"'
expect "relative upwards" refused '#include "../high/High.h"'
expect "through a header of its own" refused '#include "Indirect.h"'
expect "with a dot segment" refused '#include "./../high/High.h"'

echo "$((6 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
