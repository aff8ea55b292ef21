#!/usr/bin/env bash
# Installs the Windows build into a temporary folder as the zip lays it out and
# checks what is there: the four programs, needing no DLL beyond the system's own,
# the users' readme (not the build README), the licence and the manual pages as text
# with Windows line ends and nothing of a POSIX terminal's locale or iconv, and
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
want=(LICENSE README.txt)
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
    ! grep -n 'LANG\|iconv' "$page" || fail "manuals/$p.txt speaks of LANG or iconv"
done

readme=$prefix/README.txt
[ "$(grep -c -v $'\r$' "$readme")" = 0 ] || fail "README.txt has lines without CR LF"
! grep -n '@\|cmake\|LANG\|iconv' "$readme" || fail "README.txt is not the users' readme"
for topic in 'drop' 'qel_sys2.icn' 'qel_sys4.lgo' 'warning:' 'note:' '正常終了' 'manuals'; do
    grep -q "$topic" "$readme" || fail "README.txt says nothing of $topic"
done

source "$source/tests/example_runs.sh"
example_runs "$source" "$prefix" $'\r\n' "$prefix" .exe "${runner[@]}"
echo "Windows programs as the zip holds them: ok"
