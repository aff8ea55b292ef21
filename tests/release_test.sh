#!/usr/bin/env bash
# Checks the release's files (tools/release.sh) as a user takes them: SHA256SUMS checks
# and names the four files; the Debian package holds exactly its files, depends on the
# C library and zlib alone, has no run path, passes lintian, and its programs, unpacked with
# dpkg-deb -x, convert the examples to the committed sums; the Windows zip holds the
# four programs; the web zip holds the site as the web preset built it, under one
# folder; the source archive holds HEAD's files and, unpacked, runs its demo, which
# checks the same sums.
#   release_test.sh SOURCE_DIR RELEASE_DIR   (RELEASE_DIR: build/release)
set -euo pipefail
source=$(realpath "$1") release=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

version=$(sed -n 's/^project([a-z_]* VERSION \([0-9.]*\) .*/\1/p' "$source/CMakeLists.txt")
[ -n "$version" ] || fail "no project(VERSION) in CMakeLists.txt"
programs=(bmp2icn bmp2lgo icn2bmp lgo2bmp)
deb=startup-graphics_${version}_$(dpkg --print-architecture).deb
windows_zip=startup-graphics-$version-windows-x64.zip
web_zip=startup-graphics-$version-web.zip
tarball=startup-graphics-$version.tar.gz

echo "== SHA256SUMS"
cd "$release"
(sha256sum -c --strict SHA256SUMS) || fail "SHA256SUMS does not check"
[ "$(awk '{ print $2 }' SHA256SUMS)" = "$(printf '%s\n' "$deb" "$windows_zip" "$web_zip" "$tarball")" ] ||
    fail "SHA256SUMS names other files: $(cat SHA256SUMS)"

echo "== the Debian package"
expected=(./usr/ ./usr/bin/ ./usr/share/ ./usr/share/doc/ ./usr/share/doc/startup-graphics/
          ./usr/share/doc/startup-graphics/{README.md,formats.md,copyright,changelog.gz}
          ./usr/share/man/ ./usr/share/man/man1/)
for p in "${programs[@]}"; do expected+=("./usr/bin/$p" "./usr/share/man/man1/$p.1.gz"); done
listed=$(dpkg-deb -c "$deb" | awk '$6 != "./" { print $6 }' | LC_ALL=C sort)
[ "$listed" = "$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)" ] || fail "$deb holds: $listed"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends =~ ^libc6(\ \(\>=\ [0-9.]+\))?,\ zlib1g(\ \(\>=\ [0-9.:a-z~+-]+\))?$ ]] || fail "$deb depends on: $depends"
lintian --fail-on error "$deb" 2>/dev/null || fail "lintian finds errors in $deb"

dpkg-deb -x "$deb" "$work/deb"
usr=$work/deb/usr
doc=$usr/share/doc/startup-graphics
for p in "${programs[@]}"; do
    if readelf -d "$usr/bin/$p" | grep -E 'RPATH|RUNPATH'; then fail "$p has a run path"; fi
    [ "$("$usr/bin/$p" --version)" = "$p $version" ] || fail "$p --version says $("$usr/bin/$p" --version)"
    zcat "$usr/share/man/man1/$p.1.gz" | cmp - "$source/man/$p.1" || fail "$p.1.gz is not man/$p.1"
done
cmp "$doc/README.md" "$source/README.md" || fail "README.md differs"
cmp "$doc/formats.md" "$source/docs/formats.md" || fail "formats.md differs"
zcat "$doc/changelog.gz" | head -1 | grep -qx "startup-graphics ($version) unstable; urgency=medium" ||
    fail "changelog.gz does not start with version $version"
# The copyright file's licence, its lines unindented and " ." as an empty line, is
# LICENSE below its copyright line.
sed -n '/^License: Expat$/,$p' "$doc/copyright" | tail -n +2 | sed 's/^ \.$//; s/^ //' >"$work/licence"
sed '1,/^Copyright (c) /d' "$source/LICENSE" | sed '/./,$!d' | cmp - "$work/licence" ||
    fail "the copyright file's licence is not LICENSE's"
grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' "$source/LICENSE")" "$doc/copyright" ||
    fail "the copyright file names another holder than LICENSE"

source "$source/tests/example_runs.sh"
example_runs "$source" "$work/deb" $'\n' "$usr/bin" ""

echo "== the Windows zip"
cd "$release"
python3 -m zipfile -t "$windows_zip" >/dev/null || fail "$windows_zip is damaged"
zip_files=$(python3 -m zipfile -l "$windows_zip")
for p in "${programs[@]}"; do
    grep -q "^${windows_zip%.zip}/$p.exe " <<<"$zip_files" || fail "$windows_zip has no $p.exe"
done

echo "== the web site"
python3 -m zipfile -e "$web_zip" "$work/web"
[ "$(ls "$work/web")" = "${web_zip%.zip}" ] || fail "$web_zip does not hold one folder ${web_zip%.zip}"
diff -r "$work/web/${web_zip%.zip}" "$source/build/web/site" || fail "$web_zip is not build/web/site"
[ -f "$work/web/${web_zip%.zip}/index.html" ] || fail "$web_zip has no index.html"

echo "== the source archive"
prefix=startup-graphics-$version/
tar -tzf "$tarball" | grep -v '/$' | LC_ALL=C sort >"$work/archived"
git -C "$source" ls-tree -r --name-only HEAD | sed "s|^|$prefix|" | LC_ALL=C sort | cmp - "$work/archived" ||
    fail "$tarball does not hold HEAD's files"
tar -xzf "$tarball" -C "$work"
(cd "$work/$prefix" && cmake --workflow --preset demo) || fail "the demo of the unpacked source fails"
echo "release files: ok"
