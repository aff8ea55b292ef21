#!/usr/bin/env bash
# Installs the Windows build into a temporary folder as the zip lays it out and
# checks what is there: the four programs, needing no DLL beyond the system's own,
# the README, the licence and the manual pages as text with Windows line ends, and
# nothing else.  Then runs the installed programs under Wine on the examples as a
# user would, and checks the files against the same committed sums as on Linux.
#   windows_install_test.sh BUILD_DIR SOURCE_DIR OBJDUMP RUNNER...
# RUNNER runs a Windows program (cmake/wine-run.sh and its prefix).
set -euo pipefail
build=$1 source=$2 objdump=$3
shift 3
runner=("$@")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
programs=(bmp2icn bmp2lgo icn2bmp lgo2bmp)
want=(LICENSE README.md)
for p in "${programs[@]}"; do
    want+=("$p.exe" "manuals/$p.txt")
done
[ "$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)" = "$(printf '%s\n' "${want[@]}" | sort)" ] ||
    fail "the zip would hold: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"

for p in "${programs[@]}"; do
    dlls=$("$objdump" -p "$prefix/$p.exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort | tr '\n' ' ')
    [ "$dlls" = "KERNEL32.dll msvcrt.dll " ] || fail "$p.exe imports $dlls"
    page=$prefix/manuals/$p.txt
    grep -q '^EXIT STATUS' "$page" || fail "manuals/$p.txt is not the rendered page"
    [ "$(grep -c -v $'\r$' "$page")" = 0 ] || fail "manuals/$p.txt has lines without CR LF"
    ! grep -q $'\b' "$page" || fail "manuals/$p.txt has the terminal's overstriking"
done

# Each run must print exactly "正常終了" and an empty line, in Shift-JIS with CR LF.
mkdir -p "$prefix/work/again"
cd "$prefix/work"
cp "$source/examples/icons.bmp" "$source/examples/logo.bmp" .
printf "正常終了\r\n\r\n" | iconv -f UTF-8 -t SHIFT_JIS >"$prefix/finished.txt"
runs() {
    "${runner[@]}" "$@" >said.txt
    cmp -s said.txt "$prefix/finished.txt" || fail "$* said: $(iconv -f SHIFT_JIS -t UTF-8 <said.txt | cat -v)"
    rm said.txt
}
runs "$prefix/bmp2icn.exe" icons.bmp
runs "$prefix/bmp2lgo.exe" logo.bmp
runs "$prefix/icn2bmp.exe" icons-preview.bmp
runs "$prefix/lgo2bmp.exe" logo-preview.bmp
# The five files against the sums the Linux build is checked against (tools/demo.sh).
sha256sum -c --strict --quiet "$source/examples/expected.sha256" || fail "files differ from examples/expected.sha256"
cd again
runs "$prefix/bmp2icn.exe" ../icons-preview.bmp
runs "$prefix/bmp2lgo.exe" ../logo-preview.bmp
for f in qel_sys2.icn qel_sys5.ic2 qel_sys4.lgo; do
    cmp "$f" "../$f" || fail "$f differs after the round trip"
done
echo "Windows programs as the zip holds them: ok"
