#!/usr/bin/env bash
# Runs the converters on the example pictures, as a user would, in a folder of the
# build tree, and shows their Shift-JIS messages as UTF-8.
#   demo.sh EXAMPLES OUTPUT BMP2ICN BMP2LGO
set -euo pipefail
examples=$1 output=$2 bmp2icn=$3 bmp2lgo=$4

readable() {
    if command -v iconv >/dev/null 2>&1; then iconv -f SHIFT_JIS -t UTF-8; else cat; fi
}

mkdir -p "$output"
cd "$output"

echo "== bmp2icn $examples/icons.bmp  (in $output)"
"$bmp2icn" "$examples/icons.bmp" | readable
ls -l qel_sys2.icn qel_sys5.ic2

echo "== bmp2lgo $examples/logo.bmp  (in $output)"
"$bmp2lgo" "$examples/logo.bmp" | readable
ls -l qel_sys4.lgo
