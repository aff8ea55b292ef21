#!/usr/bin/env bash
# Runs the converters on the example pictures, as a user would, in a folder of the
# build tree, and shows their Shift-JIS messages as UTF-8.  Then draws the files
# back as preview pictures, checks all five files against the sums committed in
# EXAMPLES/expected.sha256, and checks that the previews convert to the same files again.
#   demo.sh EXAMPLES OUTPUT BIN   (BIN holds icon/ and logo/ with the four programs)
#
# The sums are the reference a change to the programs is measured against.  When the
# examples or the files' contents change on purpose, run the demo (it writes the five
# files before it checks them), look at the previews, and remake the sums from the
# project's root:
#   (cd build/demo/demo-output &&
#    sha256sum qel_sys2.icn qel_sys5.ic2 qel_sys4.lgo icons-preview.bmp logo-preview.bmp) > examples/expected.sha256
set -euo pipefail
examples=$1 output=$2 bin=$3

readable() {
    if command -v iconv >/dev/null 2>&1; then iconv -f SHIFT_JIS -t UTF-8; else cat; fi
}

run() {
    echo "\$ $*"
    "$bin/$1" "${@:2}" | readable
}

rm -rf "$output"
mkdir -p "$output/round-trip"
cd "$output"
echo "== in $output"

run icon/bmp2icn "$examples/icons.bmp"
run logo/bmp2lgo "$examples/logo.bmp"
run icon/icn2bmp icons-preview.bmp
run logo/lgo2bmp logo-preview.bmp
ls -l qel_sys2.icn qel_sys5.ic2 qel_sys4.lgo icons-preview.bmp logo-preview.bmp
echo "\$ sha256sum -c $examples/expected.sha256"
sha256sum -c --strict "$examples/expected.sha256"

cd round-trip
"$bin/icon/bmp2icn" ../icons-preview.bmp >/dev/null
"$bin/logo/bmp2lgo" ../logo-preview.bmp >/dev/null
for f in qel_sys2.icn qel_sys5.ic2 qel_sys4.lgo; do
    cmp "$f" "../$f"
done
echo "== the previews convert back to the same three files"
