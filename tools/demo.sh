#!/usr/bin/env bash
# Runs the converters on the example pictures, as a user would, in a folder of the
# build tree, and shows their Shift-JIS messages as UTF-8, each with its meaning from
# the programs' message tables, and what they say on standard error.  Then draws the
# files back as preview pictures, checks all five files against the sums committed in
# EXAMPLES/expected.sha256, checks that the previews convert to the same files again,
# and shows a refusal.  Every command it echoes runs as printed from the folder it names.
#   demo.sh EXAMPLES OUTPUT BIN MEANINGS
# (BIN holds icon/ and logo/ with the four programs; MEANINGS is the build's
# message_meanings, which prints every message with its meaning)
#
# The sums are the reference a change to the programs is measured against.  When the
# examples or the files' contents change on purpose, run the demo (it writes the five
# files before it checks them), look at the previews, and remake the sums from the
# project's root:
#   (cd build/demo/demo-output &&
#    sha256sum qel_sys2.icn qel_sys5.ic2 qel_sys4.lgo icons-preview.bmp logo-preview.bmp) > examples/expected.sha256
set -euo pipefail
examples=$(realpath "$1") output=$2 bin=$(realpath "$3") meanings_program=$(realpath "$4")

rm -rf "$output"
mkdir -p "$output/round-trip" "$output/refused"
output=$(realpath "$output")
said=$(mktemp)
trap 'rm -f "$said"' EXIT

# Every message's UTF-8 text and its meaning, a tab between, from the tables the
# programs print them from.
meanings=$("$meanings_program")

readable() {
    if command -v iconv >/dev/null 2>&1; then iconv -f SHIFT_JIS -t UTF-8; else cat; fi
}

# Each message line followed by its meaning.
glossed() {
    awk -F '\t' 'NR == FNR { meaning[$1] = $2; next }
                 $0 in meaning { print $0 "    (" meaning[$0] ")"; next }
                 { print }' <(printf '%s\n' "$meanings") -
}

# `run PROGRAM ARGS...` in the current folder: echoed as it can be typed there, then
# its messages with their meanings, then what it said on standard error.
run() {
    local program
    program=$(realpath --relative-to=. "$bin/$1")
    case $program in */*) ;; *) program=./$program ;; esac
    echo "\$ $program ${*:2}"
    "$bin/$1" "${@:2}" 2>"$said" | readable | glossed
    cat "$said"
}

in_folder() {
    cd "$1"
    echo "== in $1"
}

in_folder "$output"
run icon/bmp2icn "$examples/icons.bmp"
run logo/bmp2lgo "$examples/logo.bmp"
run icon/icn2bmp icons-preview.bmp
run logo/lgo2bmp logo-preview.bmp
echo "\$ ls -l qel_sys2.icn qel_sys5.ic2 qel_sys4.lgo icons-preview.bmp logo-preview.bmp"
ls -l qel_sys2.icn qel_sys5.ic2 qel_sys4.lgo icons-preview.bmp logo-preview.bmp
echo "\$ sha256sum -c --strict $examples/expected.sha256"
sha256sum -c --strict "$examples/expected.sha256"

cd round-trip
"$bin/icon/bmp2icn" ../icons-preview.bmp >/dev/null
"$bin/logo/bmp2lgo" ../logo-preview.bmp >/dev/null
for f in qel_sys2.icn qel_sys5.ic2 qel_sys4.lgo; do
    cmp "$f" "../$f"
done
echo "== the previews convert back to the same three files"

# A logo picture is no icon sheet: bmp2icn says why and writes nothing.
in_folder "$output/refused"
run icon/bmp2icn "$examples/logo.bmp"
echo "\$ ls -A"
if [ -n "$(ls -A)" ]; then ls -A; else echo "(nothing written)"; fi
