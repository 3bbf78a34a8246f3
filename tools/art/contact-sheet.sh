#!/bin/sh
# Contact sheet of every picture of the page (77), labelled, on a
# checkerboard so that transparency shows.
#   tools/art/contact-sheet.sh /tmp/sheet.png
set -eu
if [ $# -ne 1 ]; then
  echo "usage: $0 <output.png>" >&2
  exit 2
fi
out=$1
page=$(cd "$(dirname "$0")/../../page" && pwd)
case $(cd "$(dirname "$out")" 2>/dev/null && pwd)/ in
  "$page"/*) echo "$0: refusing to write into the page folder: $out" >&2; exit 2 ;;
esac
list=$(mktemp)
trap 'rm -f "$list"' EXIT
{
  ls "$page"/vase-back.png "$page"/vase-front.png
  ls "$page"/cards/*.png "$page"/balloons/*.png "$page"/stuffies/*.png
  ls "$page"/flowers-normalized/*.png
} > "$list"
count=$(wc -l < "$list")
[ "$count" -eq 77 ] || echo "note: $count pictures found, 77 expected" >&2
# One labelled tile per picture, read from the list so names with blanks work.
tr '\n' '\0' < "$list" | xargs -0 sh -c 'out=$1; shift; exec montage \
  -label "%t" -pointsize 11 -background "#9a9a9a" -texture pattern:checkerboard \
  "$@" -geometry 180x180+6+6 -tile 10x -depth 8 "$out"' sh "$out"
echo "wrote $out ($count pictures)"
