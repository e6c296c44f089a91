#!/bin/sh
# docs/architecture.md names only what the tree has: every path in backticks
# (a file or folder, or a pattern such as output/format_*.cc) matches one,
# every file name (fit_rows.h) is somewhere in the tree, and every code name
# (ResampleRows, conversion::Conversion::LoadFor) is a word of the sources.
#
#   sh tests/architecture_doc_test.sh SOURCE_DIR [PAGE]
set -eu
cd "$1"
page=${2:-docs/architecture.md}
sources="platform picture readers resample steps output conversion editions studio apps tests fuzz bench cmake scripts"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The words of the sources, once.
grep -rhoE '[A-Za-z_][A-Za-z0-9_]*' $sources CMakeLists.txt --exclude-dir=corpus | sort -u >"$work/words"
find $sources -type f ! -path '*/corpus/*' | sed 's|.*/||' | sort -u >"$work/names"

# Each text between backticks, one a line.
grep -oE '`[^`]+`' "$page" | tr -d '`' | sort -u >"$work/quoted"

missing=0
while IFS= read -r text; do
  case "$text" in
    *' '* | -* | *'<'* | *'='*) continue ;;  # a command line, an option, a placeholder
  esac
  case "$text" in
    */*)
      # A path from the top, maybe a pattern: {a,b} alternatives, * and the like.
      found=0
      # Expand {h,cc} by hand: the shell here has no brace expansion.
      case "$text" in
        *'{'*'}'*)
          head=${text%%\{*}; rest=${text#*\{}; choices=${rest%%\}*}; tail=${rest#*\}}
          candidates=$(echo "$choices" | tr ',' '\n' | sed "s|^|$head|; s|\$|$tail|")
          ;;
        *) candidates=$text ;;
      esac
      for candidate in $candidates; do
        # shellcheck disable=SC2086
        for match in ${candidate%/}; do
          [ -e "$match" ] && found=1
        done
        [ "$found" -eq 0 ] && [ -n "$(find . -path "./${candidate%/}" -print -quit 2>/dev/null)" ] && found=1
        [ "$found" -eq 0 ] && [ -n "$(find . -path "*/${candidate%/}" ! -path './build*' -print -quit 2>/dev/null)" ] && found=1
      done
      [ "$found" -eq 1 ] || { echo "docs: no path $text in the tree"; missing=1; }
      ;;
    *.h | *.cc | *.inc | *.sh | *.py | *.cmake | *.txt | *.md)
      pattern=$(echo "$text" | sed 's/[.]/[.]/g; s/\*/.*/g; s/{[^}]*}/.*/g')
      grep -qxE "$pattern" "$work/names" || { echo "docs: no file $text in the tree"; missing=1; }
      ;;
    *)
      # A code name: its last part is a word of the sources.
      if echo "$text" | grep -qxE '[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*(\(\))?'; then
        word=$(echo "$text" | sed -E 's/\(\)$//; s/.*:://')
        grep -qxF "$word" "$work/words" || { echo "docs: no name $text in the sources"; missing=1; }
      fi
      ;;
  esac
done <"$work/quoted"
[ "$missing" -eq 0 ] && echo "architecture_doc: every path and name of $page is in the tree"
exit "$missing"
