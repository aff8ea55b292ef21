#!/usr/bin/env bash
# A picture dropped onto a program's icon, as far as Wine shows it: Explorer starts
# the program alone in a new console, with the picture's full path as its argument,
# in a current directory the user did not choose.  Under a terminal (here the
# pseudo-terminal of script(1)) Wine gives the program such a console of its own.
# The program must write its outputs beside the picture, not in the current
# directory, then wait for a key before it ends; started from a console (cmd), the
# same run writes into the current directory and ends at once.  Asked only for its
# help or version, a program alone in its console ends at once too.
#   windows_drop_test.sh SOURCE_DIR BUILD_DIR DRIVE RUNNER...
# DRIVE is the drive the build machine's files are on for Windows (Z: under Wine);
# RUNNER runs a Windows program (cmake/wine-run.sh and its prefix).
set -euo pipefail
source=$1 build=$2 drive=$3
shift 3
runner=("$@")
work=$(mktemp -d)
trap 'exec 3>&- 2>/dev/null; rm -rf "$work"' EXIT
trap '' PIPE

fail() { echo "FAIL: $*" >&2; exit 1; }

# WORD quoted for any POSIX shell, byte for byte whatever the locale (printf %q may
# answer with $'...', which not every shell reads).
quoted() { local q="'\\''"; printf "'%s'" "${1//\'/$q}"; }

# The Windows form of a path of the build machine.
windows_path() { printf '%s%s' "$drive" "${1//\//\\}"; }

# The sums the examples' files must have (tools/demo.sh tells how they are made).
sum_of() { awk -v f="$1" '$2 == f { print $1 }' "$source/examples/expected.sha256"; }

# Runs PROGRAM.exe with ARGUMENT (a Windows path, or an option) in a terminal of its
# own, in the folder "explorer", with keys fed from a FIFO; sets `pid` and the FIFO
# open on descriptor 3.  Alone, the arguments in `before` come first, as a shortcut
# may put them.
before=()
start_in_terminal() {
    local program=$1 argument=$2 how=$3
    rm -f "$work/keys"
    mkfifo "$work/keys"
    # script(1) runs the command through $SHELL, which may be a shell that waits for
    # it rather than becoming it; exec leaves no shell in the terminal's foreground to
    # be ended by the Ctrl+C meant for the program.
    local command="exec" word
    for word in "${runner[@]}"; do command+=" $(quoted "$word")"; done
    case $how in
    alone)
        command+=" $(quoted "$build/$program.exe")"
        for word in "${before[@]}"; do command+=" $(quoted "$word")"; done
        command+=" $(quoted "$argument")"
        ;;
    from-cmd) command+=" cmd.exe /c $(quoted "$(windows_path "$build/$program.exe")") $(quoted "$argument")" ;;
    esac
    (cd "$work/explorer" && exec script -qec "$command" /dev/null <"$work/keys" >"$work/transcript" 2>&1) &
    pid=$!
    exec 3>"$work/keys"
}

# Waits up to `seconds` for the run to end; true when it has.
ended_within() {
    local seconds=$1 key=${2-}
    for _ in $(seq $((seconds * 4))); do
        kill -0 "$pid" 2>/dev/null || return 0
        if [ -n "$key" ]; then printf '%s' "$key" >&3 || true; fi
        sleep 0.25
    done
    ! kill -0 "$pid" 2>/dev/null
}

# Waits until every file named is there, up to 60 seconds (the first run starts
# Wine); fails at once when something appears in the current directory instead.
wait_for() {
    for _ in $(seq 240); do
        local all=yes
        for f in "$@"; do [ -s "$f" ] || all=; done
        [ -n "$all" ] && return 0
        [ -z "$(ls -A "$work/explorer")" ] || fail "the run wrote into the current directory: $(ls -A "$work/explorer")"
        sleep 0.25
    done
    fail "no $* after 60 seconds; the run said: $(cat -v "$work/transcript")"
}

check_sums() {
    local folder=$1
    shift
    for f in "$@"; do
        [ "$(sha256sum <"$folder/$f" | cut -d' ' -f1)" = "$(sum_of "$f")" ] || fail "$folder/$f differs from examples/expected.sha256"
    done
}

# drop PROGRAM INPUT KEY OUTPUT...: the picture dropped, then KEY pressed.
drop() {
    local program=$1 input=$2 key=$3
    shift 3
    local folder="$work/絵 の フォルダ"
    rm -rf "$work/explorer" "$folder"
    mkdir -p "$work/explorer" "$folder"
    cp "$source/examples/$input" "$folder/ドロップ $input"
    start_in_terminal "$program" "$(windows_path "$folder/ドロップ $input")" alone
    local outputs=()
    for f in "$@"; do outputs+=("$folder/$f"); done
    wait_for "${outputs[@]}"
    ! ended_within 2 || fail "$program ended without waiting for a key; it said: $(cat -v "$work/transcript")"
    [ -z "$(ls -A "$work/explorer")" ] || fail "$program wrote into the current directory: $(ls -A "$work/explorer")"
    check_sums "$folder" "$@"
    ended_within 20 "$key" || fail "$program did not end after a key"
    wait "$pid" || fail "$program ended with status $?"
    exec 3>&-
}

drop icon/bmp2icn icons.bmp x qel_sys2.icn qel_sys5.ic2
# Ctrl+C ends the wait as any key does, with status 0 (on Windows because the wait
# takes it as a key; Wine's terminal console passes it as one either way).
drop logo/bmp2lgo logo.bmp $'\x03' qel_sys4.lgo
# Options before the picture: the picture is still the file whose folder takes the outputs.
before=(--exit-code --threshold 128)
drop icon/bmp2icn icons.bmp x qel_sys2.icn qel_sys5.ic2
before=()

# Started from a console: the outputs go to the current directory, no key is waited for.
folder="$work/絵 の フォルダ"
rm -rf "$work/explorer" "$folder"
mkdir -p "$work/explorer" "$folder"
cp "$source/examples/icons.bmp" "$folder/icons.bmp"
start_in_terminal icon/bmp2icn "$(windows_path "$folder/icons.bmp")" from-cmd
ended_within 60 || fail "bmp2icn started from cmd did not end by itself"
wait "$pid" || fail "bmp2icn started from cmd ended with status $?"
exec 3>&-
check_sums "$work/explorer" qel_sys2.icn qel_sys5.ic2
[ "$(ls -A "$folder")" = icons.bmp ] || fail "bmp2icn started from cmd wrote beside the picture"
# Alone in its console, asked for the help or the version: printed, and no key waited for.
for asked in "icon/bmp2icn --version" "logo/lgo2bmp -V" "icon/icn2bmp --help" "logo/bmp2lgo -h" \
    "icon/bmp2icn --help icons.bmp"; do
    read -r program option file <<<"$asked"
    before=()
    if [ -n "$file" ]; then before=("$file"); fi
    rm -rf "$work/explorer"
    mkdir -p "$work/explorer"
    start_in_terminal "$program" "$option" alone
    ended_within 60 || fail "$program $option alone in its console waited; it said: $(cat -v "$work/transcript")"
    wait "$pid" || fail "$program $option ended with status $?"
    exec 3>&-
    # The console's text without the terminal's controls, which also draw some spaces
    # as cursor moves: so without spaces.
    shown=$(sed $'s/\x1b\\[[?0-9;]*[A-Za-z]//g' "$work/transcript" | tr -d ' \r')
    name=${program#*/}
    case $option in
    --version | -V) want="$name[0-9]" ;;
    *) want="Usage:$name" ;;
    esac
    grep -q "^$want" <<<"$shown" || fail "$program $option said: $(cat -v "$work/transcript")"
    ! grep -q '何か' <<<"$shown" || fail "$program $option asked for a key"
done

before=()
echo "dropped pictures: outputs beside them, and a key waited for; from cmd: current directory, no wait;" \
    "--help and --version alone: no wait"
