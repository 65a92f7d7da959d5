#!/usr/bin/env bash
# The window's start until its first picture, on Linux and under Wine: the wall time of
# `vantori --screenshot FILE` (start, the window shown, the first paint grabbed 100 ms after
# it is shown, the PNG written, the end), median of RUNS runs each. Under Wine with one
# wineserver kept running, as a user's session has it.
# usage: bench/windows_start_bench.sh LINUX_BUILD WINDOWS_BUILD [RUNS]     (default 5 runs)
set -euo pipefail

linux_build=$(realpath "$1")
win_build=$(realpath "$2")
runs=${3:-5}
out=$(mktemp -d)
export WINEPREFIX=$win_build/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
[ -f "$WINEPREFIX/system.reg" ] || wineboot --init > /dev/null 2>&1
wineserver --persistent < /dev/null > /dev/null 2>&1 &
trap 'wineserver --kill > /dev/null 2>&1 || true; rm -rf "$out"' EXIT
wine "$win_build/bin/vantori.exe" --version < /dev/null > /dev/null 2>&1

median() {  # median LABEL COMMAND...: runs it RUNS times (once before, unmeasured)
  local label=$1 times=() s
  shift
  "$@" < /dev/null > /dev/null 2>&1
  for _ in $(seq "$runs"); do
    rm -f "$out/shot.png"
    s=$(date +%s%N)
    "$@" < /dev/null > /dev/null 2>&1
    times+=($(( ($(date +%s%N) - s) / 1000000 )))
    [ -s "$out/shot.png" ] || { echo "$label: no picture" >&2; exit 1; }
  done
  printf '%-44s median %5d ms   (runs: %s)\n' "$label" \
    "$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")" "${times[*]}"
}

median "Linux, offscreen" env QT_QPA_PLATFORM=offscreen "$linux_build/app/vantori" --screenshot "$out/shot.png"
median "Wine, offscreen" env WINEQT_QPA_PLATFORM=offscreen WINEQT_QPA_FONTDIR=/usr/share/fonts/truetype/wqy \
  wine "$win_build/bin/vantori.exe" --screenshot "$(winepath -w "$out/shot.png")"
median "Wine, windows platform (FreeType fonts)" \
  wine "$win_build/bin/vantori.exe" -platform windows:fontengine=freetype --screenshot "$(winepath -w "$out/shot.png")"
