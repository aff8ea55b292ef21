#!/usr/bin/env bash
# Installs the build into a temporary prefix, runs the installed programs on the
# examples as a user would, checks what they write against the committed sums, asks
# each for its help and version, renders each manual page with groff's warnings on,
# in the C locale and in a UTF-8 one, and finds the pages with man as a user would.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
programs=(bmp2icn bmp2lgo icn2bmp lgo2bmp)
for p in "${programs[@]}"; do
    [ -x "$prefix/bin/$p" ] || fail "$prefix/bin/$p is not installed"
    [ -f "$prefix/share/man/man1/$p.1" ] || fail "$prefix/share/man/man1/$p.1 is not installed"
done

source "$source/tests/example_runs.sh"
example_runs "$source" "$prefix" $'\n' "$prefix/bin" ""

# --help and --version of the installed programs; the version is the one on the manual page.
for p in "${programs[@]}"; do
    help=$("$prefix/bin/$p" --help)
    [[ $help == "Usage: $p "* ]] || fail "$p --help says: $help"
    page_version=$(sed -n 's/^\.TH [^"]*"startup-graphics \([^"]*\)".*/\1/p' "$prefix/share/man/man1/$p.1")
    version=$("$prefix/bin/$p" --version)
    [ "$version" = "$p $page_version" ] || fail "$p --version says '$version', its manual page '$page_version'"
done

for p in "${programs[@]}"; do
    page=$prefix/share/man/man1/$p.1
    warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || fail "groff warns on $p.1: $warnings"
    if command -v man >/dev/null 2>&1; then
        for locale in C C.UTF-8; do
            warnings=$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
            [ -z "$warnings" ] || fail "man warns on $p.1 with LC_ALL=$locale: $warnings"
        done
        MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "EXIT STATUS" || fail "man -l does not render $p.1"
        # The message for success, as every page lists it: in Japanese where the
        # terminal reads UTF-8, by its meaning alone in the C locale.
        LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "正常終了" ||
            fail "LC_ALL=C.UTF-8 man shows no Japanese in $p.1"
        LC_ALL=C MANWIDTH=80 man -l "$page" 2>/dev/null | grep -qx " *(finished normally)" ||
            fail "LC_ALL=C man shows no meaning of the messages in $p.1"
        # A user's install is found by man through PATH (PREFIX/bin beside PREFIX/share/man) or MANPATH.
        found=$(env -u MANPATH PATH="$prefix/bin:$PATH" man -w "$p" 2>&1) || true
        [ "$found" = "$page" ] || fail "man does not find $p through PATH: $found"
        found=$(MANPATH="$prefix/share/man" man -w "$p" 2>&1) || true
        [ "$found" = "$page" ] || fail "man does not find $p through MANPATH: $found"
    fi
done
echo "installed programs and manual pages: ok"
