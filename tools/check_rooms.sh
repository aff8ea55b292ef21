#!/usr/bin/env bash
# The rooms depend one way only: bmp < png < cli < files < the programs (icon, logo),
# and neither program includes the other's.  Every include of the project names its
# room from the project's root ("bmp/bmp.hpp"), so the room of each header shows.
# Fails, naming each line, when a file includes a header of a room it may not see or
# a header by a bare name.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
status=0
check() {
    local room=$1 pattern=$2
    if grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($pattern)/" "$room"/* 2>/dev/null; then
        echo "rooms: $room/ may not include from $pattern/" >&2
        status=1
    fi
}
# What is built over the programs (the page, the tests, the tools) is seen by none of them.
over='web|tests|fuzz|bench|tools'
check bmp "png|cli|files|icon|logo|$over"
check png "cli|files|icon|logo|$over"
check cli "files|icon|logo|$over"
check files "icon|logo|$over"
check icon "logo|$over"
check logo "icon|$over"
# A header by a bare name hides its room.
for room in bmp png cli files icon logo web tests fuzz bench tools; do
    if grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+"' "$room"/*.c "$room"/*.cpp "$room"/*.hpp 2>/dev/null; then
        echo "rooms: $room/ includes a header without its room" >&2
        status=1
    fi
done
# The format rooms print nothing and call no system function.
for room in bmp png; do
    if grep -nE '\b(printf|puts|fputs|std::cout|console::|fstat|stat\(|open\(|_fileno|fileno)\b' "$room"/*; then
        echo "rooms: $room/ prints or calls the system" >&2
        status=1
    fi
done
exit $status
