#!/usr/bin/env bash
# Keeps the source folders in their layers, lowest first:
#
#   base                                  page types, number texts, file writer
#   capture  decoder  settings            the subsystems (each on base only)
#   explorer/core  mainwindow/core        what the windows decide, without Qt
#   ---------------------------------     above: Qt
#   widgets                               what both windows are built from
#   explorer                              the explorer window
#   mainwindow                            the main window (opens the explorer)
#   app                                   wires the program together
#
# A file may include its own folder and any lower layer; never a higher one,
# nor another folder of its own layer. The layers up to the line make the core
# library: no Qt header there, and the library's source list names exactly the
# .cpp files of those folders.
#
# Usage: layers.sh SRC_DIR CORE_LIST   (CORE_LIST: the core's files, one a line)
set -euo pipefail
src=$(realpath "$1")
list=$(realpath "$2")
bad=0

# The folder a path lies in (relative to src), the longest match first.
folder() {
  case $1 in
    explorer/core/*) echo explorer/core ;;
    mainwindow/core/*) echo mainwindow/core ;;
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}

layer() {
  case $1 in
    base) echo 0 ;;
    capture | decoder | settings) echo 1 ;;
    explorer/core | mainwindow/core) echo 2 ;;
    widgets) echo 3 ;;
    explorer) echo 4 ;;
    mainwindow) echo 5 ;;
    app) echo 6 ;;
    *) echo "" ;;
  esac
}
CoreTop=2

fail() {
  echo "$1"
  bad=1
}

cd "$src"
while IFS= read -r f; do
  own=$(folder "$f")
  mine=$(layer "$own")
  if [ -z "$mine" ]; then
    fail "$f: in no layer"
    continue
  fi
  while IFS=: read -r line inc; do
    other=$(folder "$inc")
    [ -n "$other" ] || continue # the generated version header
    theirs=$(layer "$other")
    if [ -z "$theirs" ]; then
      fail "$f:$line: includes $inc, which is in no layer"
    elif [ "$other" != "$own" ] && [ "$theirs" -ge "$mine" ]; then
      fail "$f:$line: $own includes $inc of $other, a layer not below it"
    fi
  done < <(grep -nE '^\s*#\s*include\s*"' "$f" | sed -E 's/^([0-9]+):.*"([^"]+)".*/\1:\2/')
  if [ "$mine" -le $CoreTop ] && grep -nE '^\s*#\s*include\s*<Q[A-Za-z]*' "$f"; then
    fail "$f: a core file includes Qt"
  fi
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's#^\./##' | sort)

# The core library is made of exactly the core folders' sources.
[ "$(grep -c . "$list")" -gt 0 ] || fail "no core files listed"
listed=$(sed -n "s#^$src/##p" "$list" | grep '\.cpp$' | sort)
inFolders=$(find . -name '*.cpp' | sed 's#^\./##' | while read -r f; do
  l=$(layer "$(folder "$f")")
  if [ -n "$l" ] && [ "$l" -le $CoreTop ]; then echo "$f"; fi
done | sort)
while read -r f; do
  if [ -n "$f" ]; then fail "$f: in a core folder but not in the core library"; fi
done < <(comm -13 <(echo "$listed") <(echo "$inFolders"))
while read -r f; do
  if [ -n "$f" ]; then fail "$f: in the core library but not in a core folder"; fi
done < <(comm -23 <(echo "$listed") <(echo "$inFolders"))
exit $bad
