#!/bin/sh
# Compiler launcher of the logic's layers: runs the compile, then reads the dependency file the
# compiler wrote (-MF) and fails the compile when the source reached a header of a folder of src/
# that its layer may not see, or one of Qt's, whatever spelling the include used (a path through
# "..", another include root, a header that includes another).
#   layer-includes.sh LAYER ALLOWED SRCROOT -- COMPILER ARGS...
# ALLOWED is a colon-separated list of folders of SRCROOT the layer may include, and of files it
# may not include even there, each written "!folder/File.h".
layer=$1
allowed=$2
srcroot=$3
shift 3
[ "$1" = "--" ] && shift

"$@" || exit $?

depfile=
object=
prev=
for arg in "$@"; do
  case $prev in
    -MF) depfile=$arg ;;
    -o) object=$arg ;;
  esac
  case $arg in
    -MF?*) depfile=${arg#-MF} ;;
  esac
  prev=$arg
done
[ -n "$depfile" ] && [ -f "$depfile" ] || exit 0

fail() {
  echo "error: $1" >&2
  [ -n "$object" ] && rm -f "$object"
  rm -f "$depfile"
  exit 1
}

# The dependency file lists the target, a colon, then every file read, separated by blanks and
# escaped line ends; the first path is the source itself.
source=
for path in $(sed -e 's/\\$//' -e 's/^[^ ]*: *//' "$depfile"); do
  [ -z "$source" ] && source=$path
  case $path in
    */qt6/* | */qt5/* | */Qt[A-Z]*/* | */Qt[A-Z]*.framework/*)
      fail "$source (layer $layer) reaches Qt's header $path; the logic must stay free of Qt" ;;
  esac
  case $path in
    "$srcroot"/*) ;;
    *) continue ;;
  esac
  case $path in
    */../* | */./*) path=$(realpath -m -s "$path") ;;
  esac
  relative=${path#"$srcroot"/}
  folder=${relative%%/*}
  ok=0
  old_ifs=$IFS
  IFS=:
  for entry in $allowed; do
    case $entry in
      "!$relative") IFS=$old_ifs; fail "$source (layer $layer) includes $relative, which it may not include" ;;
      "$folder") ok=1 ;;
    esac
  done
  IFS=$old_ifs
  [ $ok -eq 1 ] || fail "$source (layer $layer) includes $relative, from src/$folder, which it may not see"
done
exit 0
