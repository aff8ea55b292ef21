#!/usr/bin/env bash
# Writes the release's files into OUT, the release preset's build folder:
#   startup-graphics_VERSION_ARCH.deb      the Debian package of OUT's build (CPack)
#   startup-graphics-VERSION-windows-x64.zip  the windows preset's zip
#   startup-graphics-VERSION-web.zip        the web preset's site, under one folder
#   startup-graphics-VERSION.tar.gz         the source: git archive of HEAD
#   SHA256SUMS                              the sums of those four
# The Windows programs and the site are built in their presets' own folders
# (build/windows, build/web), where a build already made is only brought up to date.
#   release.sh SOURCE OUT VERSION DEB_FILE CMAKE CPACK GIT
set -euo pipefail
source=$1 out=$2 version=$3 deb=$4 cmake=$5 cpack=$6 git=$7
web_zip=startup-graphics-$version-web.zip
tarball=startup-graphics-$version.tar.gz

say() { echo "== release: $*"; }

cd "$source"
if [ -n "$("$git" status --porcelain --untracked-files=no)" ]; then
    echo "release: warning: the work tree has changes that are not committed; the source archive is HEAD without them" >&2
fi

say "the Debian package"
(cd "$out" && "$cpack" -G DEB)

say "the Windows zip (windows preset)"
"$cmake" --preset windows >/dev/null
"$cmake" --build --preset windows
"$cpack" --preset windows
# The zip's name as the Windows build's CPack configuration gives it.
windows_zip=$(sed -n 's/^set(CPACK_PACKAGE_FILE_NAME "\(.*\)")$/\1/p' build/windows/CPackConfig.cmake).zip
cp build/windows/"$windows_zip" "$out/"

say "the web site (web preset)"
"$cmake" --preset web >/dev/null
"$cmake" --build --preset web --target site
# One folder in the zip, named as the zip is; files in a fixed order and with the
# time of the HEAD commit, so the same site gives the same zip.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
site=${web_zip%.zip}
cp -R build/web/site "$stage/$site"
mtime=$(TZ=UTC "$git" log -1 --format=%cd --date=format-local:"%Y-%m-%d %H:%M:%S UTC" HEAD)
rm -f "$out/$web_zip"
(cd "$stage" && find "$site" -type f | LC_ALL=C sort >files.txt &&
    "$cmake" -E tar cf "$out/$web_zip" --format=zip --mtime="$mtime" --files-from=files.txt)

say "the source"
"$git" archive --format=tar.gz --prefix="startup-graphics-$version/" -o "$out/$tarball" HEAD

say "SHA256SUMS"
cd "$out"
sha256sum "$deb" "$windows_zip" "$web_zip" "$tarball" >SHA256SUMS
cat SHA256SUMS
ls -l "$deb" "$windows_zip" "$web_zip" "$tarball" SHA256SUMS
