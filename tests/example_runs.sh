# The part of the install tests that every platform shares; sourced by them.
#   example_runs SOURCE_DIR PREFIX LINE_END PROGRAM_DIR SUFFIX [RUNNER...]
# In PREFIX/work, runs the installed programs (PROGRAM_DIR/bmp2icn SUFFIX and so on,
# through RUNNER if given) on the examples as a user would; each must print exactly
# "正常終了" and an empty line in Shift-JIS, its lines ending in LINE_END.  The five
# files must match the committed sums (tools/demo.sh tells how they are made), and
# the pictures drawn back must convert to the same three files.  Needs `fail`.
example_runs() {
    local source=$1 prefix=$2 line_end=$3 bin=$4 suffix=$5
    shift 5
    local runner=("$@")
    mkdir -p "$prefix/work/again"
    cd "$prefix/work"
    cp "$source/examples/icons.bmp" "$source/examples/logo.bmp" .
    printf '正常終了%s%s' "$line_end" "$line_end" | iconv -f UTF-8 -t SHIFT_JIS >"$prefix/finished.txt"
    runs() {
        "${runner[@]}" "$bin/$1$suffix" "$2" >said.txt
        cmp -s said.txt "$prefix/finished.txt" || fail "$1 $2 said: $(iconv -f SHIFT_JIS -t UTF-8 <said.txt | cat -v)"
        rm said.txt
    }
    runs bmp2icn icons.bmp
    runs bmp2lgo logo.bmp
    runs icn2bmp icons-preview.bmp
    runs lgo2bmp logo-preview.bmp
    sha256sum -c --strict --quiet "$source/examples/expected.sha256" || fail "files differ from examples/expected.sha256"
    cd again
    runs bmp2icn ../icons-preview.bmp
    runs bmp2lgo ../logo-preview.bmp
    local f
    for f in qel_sys2.icn qel_sys5.ic2 qel_sys4.lgo; do
        cmp "$f" "../$f" || fail "$f differs after the round trip"
    done
    cd "$prefix"
}
