#!/bin/bash
# The window beside two other serial terminals, GTKTerm and CuteCom, on the same pseudo-terminal
# feed under Xvfb. Prints one table, fails nothing:
#   paced text / paced hex: 92,160 bytes/s (921,600 baud) of text lines for S seconds; CPU of
#       the program and of the X server, in % of one core;
#   burst text / burst hex: 10 MiB written as fast as the program reads it; MB/s (10^6 bytes)
#       and the program's peak resident set (VmHWM) since it started, in MiB;
#   idle: no port opened (GTKTerm opens its port as it starts) and nothing arriving, for S
#       seconds after IDLE_SETTLE s without input (text cursors stop blinking after 10 s, in
#       GTK and in the window alike); CPU as paced.
# Each figure is the median of the runs; every run starts a fresh X server, a fresh program and
# a throwaway HOME, so nothing remembered and no other client shares the X server's CPU time.
#
# usage: bash bench/peer_bench.sh [BUILD_DIR] [--vantori PATH] [--runs N] [--seconds S]
#            [--burst-bytes N] [--programs vantori,gtkterm,cutecom]
#            [--cases "paced text,paced hex,burst text,burst hex,idle"] [--shots DIR]
#   BUILD_DIR  holds bench/pty_feed and bench/libpty_udev_shim.so (default build-bench)
#   --shots    keeps a screenshot of each run before and after the feed (to check the driving)
#
# The programs are driven with xdotool at fixed window positions (Xvfb has no window manager,
# so each window sits where it asks to be); the state of a check box is read from the window's pixels:
#   Vantori  --port DEV selects the port; the connect button opens it; the hex display box.
#   GTKTerm  -p DEV -s 921600 with a written ~/.config/.gtktermrc (no first-start dialog);
#            hex through View > Hexadecimal.
#   CuteCom  a written session with the device; the Open button; the "Hex output" box.
# GTKTerm and CuteCom run with BUILD_DIR/bench/libpty_udev_shim.so preloaded (see
# bench/PtyUdevShim.cpp): GTKTerm looks its port up in udev and closes it when the lookup fails,
# as it does for every pty, and again when reading the modem lines fails, which a pty has not;
# CuteCom shows a modal error box for the modem lines, which blocks the window.
set -u -o pipefail

BUILD=build-bench
VANTORI=
RUNS=3
PACED_SECONDS=20
BURST_BYTES=$((10 << 20))
PROGRAMS=vantori,gtkterm,cutecom
CASES="idle,paced text,paced hex,burst text,burst hex"
SHOTS=
SETTLE=1.5
IDLE_SETTLE=12

usage() {
    sed -n '/^# usage:/,/^#   --shots/p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
}

while [ $# -gt 0 ]; do
    case $1 in
    --vantori) VANTORI=$2; shift 2 ;;
    --runs) RUNS=$2; shift 2 ;;
    --seconds) PACED_SECONDS=$2; shift 2 ;;
    --burst-bytes) BURST_BYTES=$2; shift 2 ;;
    --programs) PROGRAMS=$2; shift 2 ;;
    --cases) CASES=$2; shift 2 ;;
    --shots) SHOTS=$2; shift 2 ;;
    -h | --help) usage ;;
    -*) usage ;;
    *) BUILD=$1; shift ;;
    esac
done
VANTORI=${VANTORI:-$BUILD/app/vantori}
FEED=$(realpath "$BUILD/bench/pty_feed")
SHIM=$(realpath "$BUILD/bench/libpty_udev_shim.so")
VANTORI=$(realpath "$VANTORI")
for f in "$FEED" "$SHIM" "$VANTORI"; do
    [ -e "$f" ] || { echo "peer_bench: $f is missing (build pty_feed, pty_udev_shim and vantori)" >&2; exit 1; }
done

# The packages only this benchmark needs.
packages=(xvfb xdotool imagemagick gtkterm cutecom)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" = 0 ]; then
        echo "peer_bench: installing ${missing[*]}" >&2
        apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null ||
            { echo "peer_bench: could not install ${missing[*]}" >&2; exit 1; }
    else
        echo "peer_bench: missing ${missing[*]}; install them (as root: apt-get install ${missing[*]})" >&2
        exit 1
    fi
fi

WORK=$(mktemp -d /tmp/peer_bench.XXXXXX)
STARTED=() # every process started here, stopped on any exit
FEED_IN= FEED_OUT= DEV=

stop_pid() {
    local pid=$1
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
    kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 30); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

drop_stale_lock() { # CuteCom's lock file for the run's pty, once its owner is gone
    local name=${DEV#/dev/} lock owner
    lock=/run/lock/LCK..${name//\//_}
    [ -n "$DEV" ] && [ -f "$lock" ] || return 0
    owner=$(head -1 "$lock" | tr -dc 0-9)
    [ -n "$owner" ] && kill -0 "$owner" 2>/dev/null || rm -f "$lock"
}

cleanup() {
    local pid
    for pid in "${STARTED[@]}"; do stop_pid "$pid"; done
    STARTED=()
    drop_stale_lock
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'echo "peer_bench: interrupted" >&2; exit 130' INT TERM HUP

forget() { # forget PID: it has been stopped
    local kept=() pid
    for pid in "${STARTED[@]}"; do [ "$pid" = "$1" ] || kept+=("$pid"); done
    STARTED=("${kept[@]}")
}

TICKS=$(getconf CLK_TCK)
peak_rss() { # the highest resident set of PID so far, in KiB (VmHWM)
    awk '/^VmHWM:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0
}

cpu_ticks() { # utime + stime of all threads of PID, in clock ticks
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    set -- $stat
    echo $((${12} + ${13}))
}

has_open() { # has_open PID PATH: PATH is among PID's open files
    local fd
    for fd in /proc/"$1"/fd/*; do
        [ "$(readlink "$fd" 2>/dev/null)" = "$2" ] && return 0
    done
    return 1
}

click() { # click WINDOW X Y (relative to the window)
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.4
}

ticked() { # ticked X Y: the check box centred at X Y (relative to the window) shows its tick
    local darkest
    darkest=$(import -window "$WINDOW" png:- 2>/dev/null |
        convert - -crop "7x7+$(($1 - 3))+$(($2 - 3))" -colorspace gray -format '%[fx:minima]' info: 2>/dev/null)
    [ -n "$darkest" ] && awk -v v="$darkest" 'BEGIN { exit !(v < 0.8) }'
}

set_box() { # set_box X Y WANTED: clicks the check box at X Y until it is WANTED (1 ticked, 0 not)
    local now attempt
    for attempt in 1 2 3; do
        now=0
        ticked "$1" "$2" && now=1
        [ "$now" = "$3" ] && return 0
        [ "$attempt" = 3 ] || click "$WINDOW" "$1" "$2"
    done
    REASON="the check box at $1,$2 did not follow the clicks"
    return 1
}

shot() {
    [ -n "$SHOTS" ] && DISPLAY=$DISPLAY_NAME import -window root "$SHOTS/$1.png" 2>/dev/null
    return 0
}

# Each driver starts its program on $DEV in $HOME_DIR, sets APP and WINDOW, and opens the port
# and chooses text or hex ($HEX = 1) through the window. A failure sets REASON.
start_app() { # start_app CMD...: in the run's environment
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
        HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" XDG_RUNTIME_DIR="$HOME_DIR/run" \
        DISPLAY="$DISPLAY_NAME" NO_AT_BRIDGE=1 GTK_A11Y=none "$@" >"$RUN_DIR/app.log" 2>&1 &
    APP=$!
    STARTED+=("$APP")
    WINDOW=$(DISPLAY=$DISPLAY_NAME timeout 20 xdotool search --sync --onlyvisible --pid "$APP" 2>/dev/null | head -1)
    [ -n "$WINDOW" ] || { REASON="no window within 20 s"; return 1; }
    sleep 1
}

drive_vantori() {
    start_app "$VANTORI" --port "$DEV" || return 1
    [ "$IDLE" = 1 ] && return 0
    click "$WINDOW" 84 176 # connect
    set_box 30 273 "$HEX" # hex display
}

drive_gtkterm() {
    mkdir -p "$HOME_DIR/.config"
    printf '[default]\nport = %s\nspeed = 921600\nbits = 8\nstopbits = 1\nparity = none\nflow = none\n' \
        "$DEV" >"$HOME_DIR/.config/.gtktermrc"
    start_app env LD_PRELOAD="$SHIM" gtkterm -p "$DEV" -s 921600 || return 1
    [ "$HEX" = 0 ] || gtkterm_hex
}

gtkterm_hex() { # View > Hexadecimal, read back from the radio item of the open menu
    local attempt darkest X Y
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    for attempt in 1 2 3; do
        click "$WINDOW" 358 12 # View
        darkest=$(import -window root png:- 2>/dev/null |
            convert - -crop "5x5+$((X + 347))+$((Y + 60))" -colorspace gray -format '%[fx:minima]' info: 2>/dev/null)
        if [ -n "$darkest" ] && awk -v v="$darkest" 'BEGIN { exit !(v < 0.5) }'; then
            xdotool key Escape
            sleep 0.3
            return 0
        fi
        [ "$attempt" = 3 ] || click "$WINDOW" 406 62 # Hexadecimal
    done
    xdotool key Escape
    REASON="View > Hexadecimal did not take"
    return 1
}

drive_cutecom() {
    mkdir -p "$HOME_DIR/.config/CuteCom"
    cat >"$HOME_DIR/.config/CuteCom/CuteCom5.conf" <<EOF
[sessions]
1\\BaudRate=921600
1\\DataBits=8
1\\Device=$DEV
1\\FlowControl=0
1\\OpenMode=3
1\\Parity=0
1\\StopBits=1
1\\autoReconnect=false
1\\name=Default
1\\showCtrlCharacters=false
1\\showTimestamp=false
size=1
EOF
    start_app env LD_PRELOAD="$SHIM" cutecom || return 1
    [ "$IDLE" = 1 ] && return 0
    click "$WINDOW" 50 43 # Open
    set_box 101 640 "$HEX" # Hex output
}

# run_once PROGRAM CASE N: one fresh X server, feed and program. Sets VALUE ("app x" CPU % for
# paced, MB/s for burst) or REASON.
run_once() {
    local program=$1 kind=${2% *} view=${2#* } n=$3
    VALUE= REASON= DEV= APP= BEHIND=
    RUN_DIR=$WORK/$program-${kind}-${view}-$n
    HOME_DIR=$RUN_DIR/home
    mkdir -p "$HOME_DIR/run" && chmod 700 "$HOME_DIR/run"
    HEX=0 IDLE=0
    [ "$view" = hex ] && HEX=1
    [ "$kind" = idle ] && IDLE=1

    Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$RUN_DIR/display" >"$RUN_DIR/xvfb.log" 2>&1 &
    local xserver=$!
    STARTED+=("$xserver")
    for _ in $(seq 100); do
        [ -s "$RUN_DIR/display" ] && break
        sleep 0.1
    done
    [ -s "$RUN_DIR/display" ] || { REASON="Xvfb did not start"; finish_run "$xserver"; return; }
    DISPLAY_NAME=:$(head -1 "$RUN_DIR/display")
    export DISPLAY=$DISPLAY_NAME

    mkfifo "$RUN_DIR/feed.in" "$RUN_DIR/feed.out"
    if [ "$kind" = paced ]; then
        "$FEED" paced --seconds "$PACED_SECONDS" <"$RUN_DIR/feed.in" >"$RUN_DIR/feed.out" &
    else
        "$FEED" burst --bytes "$BURST_BYTES" <"$RUN_DIR/feed.in" >"$RUN_DIR/feed.out" &
    fi
    local feeder=$!
    STARTED+=("$feeder")
    exec {FEED_IN}>"$RUN_DIR/feed.in" {FEED_OUT}<"$RUN_DIR/feed.out"
    read -r -t 10 -u "$FEED_OUT" DEV || { REASON="pty_feed gave no pty"; finish_run "$xserver" "$feeder"; return; }

    APP=
    if ! "drive_$program"; then
        shot "$program-$kind-$view-$n-failed"
        finish_run "$xserver" "$feeder" "$APP"
        return
    fi
    for _ in $(seq 50); do
        [ "$IDLE" = 1 ] || has_open "$APP" "$DEV" && break
        sleep 0.1
    done
    if [ "$IDLE" = 0 ] && ! has_open "$APP" "$DEV"; then
        REASON="the port did not open"
        shot "$program-$kind-$view-$n-failed"
        finish_run "$xserver" "$feeder" "$APP"
        return
    fi
    if [ "$kind" = idle ]; then sleep "$IDLE_SETTLE"; else sleep "$SETTLE"; fi
    shot "$program-$kind-$view-$n-before"

    local app0 x0 t0 app1 x1 t1 line
    app0=$(cpu_ticks "$APP") x0=$(cpu_ticks "$xserver") t0=$EPOCHREALTIME
    if [ "$kind" = idle ]; then
        sleep "$PACED_SECONDS"
        line="done $PACED_SECONDS"
    else
        echo go >&"$FEED_IN"
        local limit=$((PACED_SECONDS + 30))
        [ "$kind" = burst ] && limit=300
        if ! read -r -t "$limit" -u "$FEED_OUT" line; then
            REASON="the feed did not end within $limit s"
        fi
    fi
    app1=$(cpu_ticks "$APP") x1=$(cpu_ticks "$xserver") t1=$EPOCHREALTIME
    local peak
    peak=$(peak_rss "$APP")
    shot "$program-$kind-$view-$n-after"
    if [ -z "$REASON" ]; then
        set -- $line
        if [ "${1:-}" != done ]; then
            REASON="pty_feed: $line"
        elif [ "$IDLE" = 0 ] && ! has_open "$APP" "$DEV"; then
            REASON="the port was closed during the feed"
        elif [ -z "$app1" ]; then
            REASON="the program ended during the feed"
        elif [ "$kind" = paced ] || [ "$kind" = idle ]; then
            VALUE=$(awk -v a="$((app1 - app0))" -v x="$((x1 - x0))" -v hz="$TICKS" -v w="$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')" \
                'BEGIN { printf "%.2f %.2f", 100 * a / hz / w, 100 * x / hz / w }')
            # The writes block when the program reads too slowly: the feed then takes longer.
            awk -v s="$2" -v want="$PACED_SECONDS" 'BEGIN { exit !(s > want + 0.5) }' &&
                BEHIND="the feed took $2 s instead of $PACED_SECONDS (the program fell behind)"
        else
            VALUE=$(awk -v bytes="$3" -v s="$2" -v peak="$peak" 'BEGIN { printf "%.2f %.1f", bytes / s / 1e6, peak / 1024 }')
        fi
    fi
    finish_run "$xserver" "$feeder" "$APP"
}

finish_run() { # finish_run XSERVER [FEEDER [APP]]: stops the run's processes, program first
    local xserver=$1 feeder=${2:-} app=${3:-}
    [ -n "$app" ] && { stop_pid "$app"; forget "$app"; }
    if [ -n "$FEED_IN" ]; then
        echo quit >&"$FEED_IN" 2>/dev/null
        exec {FEED_IN}>&- {FEED_OUT}<&-
        FEED_IN= FEED_OUT=
    fi
    [ -n "$feeder" ] && { stop_pid "$feeder"; forget "$feeder"; }
    stop_pid "$xserver"
    forget "$xserver"
    drop_stale_lock
    rm -rf "$RUN_DIR"
}

median() { # median of the arguments
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

label() {
    case $1 in
    vantori) echo "Vantori" ;;
    gtkterm) echo "GTKTerm $(dpkg-query -W -f='${Version}' gtkterm | sed 's/-[^-]*$//')" ;;
    cutecom) echo "CuteCom $(dpkg-query -W -f='${Version}' cutecom | sed 's/-[^-]*$//; s/\.0$//')" ;;
    *) echo "$1" ;;
    esac
}

[ -n "$SHOTS" ] && mkdir -p "$SHOTS" && SHOTS=$(realpath "$SHOTS")
IFS=, read -r -a program_list <<<"$PROGRAMS"
IFS=, read -r -a case_list <<<"$CASES"
for c in "${case_list[@]}"; do
    case $c in "paced text" | "paced hex" | "burst text" | "burst hex" | idle) ;; *) echo "peer_bench: unknown case '$c'" >&2; exit 2 ;; esac
done
for p in "${program_list[@]}"; do
    declare -F "drive_$p" >/dev/null || { echo "peer_bench: unknown program '$p'" >&2; exit 2; }
done

declare -A CELL FIRST SECOND FIRST_REASON
NOTES=() SPREAD=()
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
# Case by case (the paced ones first), and within a case run by run, each program in turn.
# In this virtual machine, memory that a process frees in bulk (a burst run of CuteCom leaves
# 600 MiB) slows every process down for a while after: a paced run right after one cost the
# window and the X server 1.5-2 times as much (6.1 and 7.3 % against 4.2 and 4.7 % 20 s later,
# with the same work). Bursts come last, and the programs share whatever phases remain.
for c in "${case_list[@]}"; do
    for n in $(seq "$RUNS"); do
        for p in "${program_list[@]}"; do
            run_once "$p" "$c" "$n"
            if [ -n "$VALUE" ]; then
                # Paced: app and X server CPU %; burst: MB/s and peak RSS in MiB.
                FIRST[$p,$c]+=" ${VALUE% *}"
                SECOND[$p,$c]+=" ${VALUE#* }"
                [ -n "$BEHIND" ] && NOTES+=("$(label "$p"), $c, run $n: $BEHIND")
                echo "peer_bench: $p, $c, run $n: $VALUE" >&2
            else
                [ -n "${FIRST_REASON[$p,$c]:-}" ] || FIRST_REASON[$p,$c]=$REASON
                echo "peer_bench: $p, $c, run $n: n/a ($REASON)" >&2
            fi
        done
    done
done
for p in "${program_list[@]}"; do
    for c in "${case_list[@]}"; do
        if [ -z "${FIRST[$p,$c]:-}" ]; then
            CELL[$p,$c]="n/a"
            NOTES+=("$(label "$p"), $c: n/a, ${FIRST_REASON[$p,$c]}")
            continue
        fi
        read -r -a first <<<"${FIRST[$p,$c]}"
        read -r -a second <<<"${SECOND[$p,$c]}"
        if [ "${c% *}" = paced ] || [ "$c" = idle ]; then
            CELL[$p,$c]=$(printf '%.1f %% + %.1f %%' "$(median "${first[@]}")" "$(median "${second[@]}")")
        else
            CELL[$p,$c]=$(printf '%.1f MB/s, %.0f MiB' "$(median "${first[@]}")" "$(median "${second[@]}")")
        fi
        # The spread of the first figure, so a median is read with its noise.
        SPREAD+=("$(label "$p"), $c: $(printf '%s\n' "${first[@]}" | sort -g | paste -sd' ')")
        [ -n "${FIRST_REASON[$p,$c]:-}" ] &&
            NOTES+=("$(label "$p"), $c: ${#first[@]} of $RUNS runs, the others: ${FIRST_REASON[$p,$c]}")
    done
done

heading() {
    local size="$BURST_BYTES B"
    [ $((BURST_BYTES % 1048576)) = 0 ] && size="$((BURST_BYTES >> 20)) MiB"
    case $1 in
    "paced text") echo "paced text CPU (app + X server)" ;;
    "paced hex") echo "paced hex CPU (app + X server)" ;;
    "burst text") echo "$size text burst, peak RSS" ;;
    "burst hex") echo "$size hex burst, peak RSS" ;;
    idle) echo "idle, no port opened (app + X server)" ;;
    esac
}

echo
echo "Peer benchmark: paced 92160 bytes/s for $PACED_SECONDS s, bursts of $BURST_BYTES bytes, median of $RUNS runs,"
echo "$(nproc) cores, load average $load_before before and $(cut -d' ' -f1-3 /proc/loadavg) after; CPU in % of one core, MB = 10^6 bytes"
echo
row="| |"
sep="|---|"
for c in "${case_list[@]}"; do
    row+=" $(heading "$c") |"
    sep+="---|"
done
echo "$row"
echo "$sep"
for p in "${program_list[@]}"; do
    row="| $(label "$p") |"
    for c in "${case_list[@]}"; do row+=" ${CELL[$p,$c]} |"; done
    echo "$row"
done
for note in "${NOTES[@]}"; do echo "- $note"; done
echo
echo "Each run's app CPU % (paced) or MB/s (burst), lowest first:"
for line in "${SPREAD[@]}"; do echo "- $line"; done
exit 0
