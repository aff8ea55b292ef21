#!/usr/bin/env bash
# The rooms depend one way only: bmp < png < cli < files < the programs.  Fails, naming
# each line, when a file of a room includes a header of a room above it.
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
check bmp 'png|cli|files|icon|logo'
check png 'cli|files|icon|logo'
check cli 'files|icon|logo'
check files 'icon|logo'
# The format rooms print nothing and call no system function.
for room in bmp png; do
    if grep -nE '\b(printf|puts|fputs|std::cout|console::|fstat|stat\(|open\(|_fileno|fileno)\b' "$room"/*; then
        echo "rooms: $room/ prints or calls the system" >&2
        status=1
    fi
done
exit $status
