#!/usr/bin/env bash
# The round trip of one MODBUS read (scan-data: one holding register) through modbus-tcp://
# beside tcp:// to the same simulator: vantori-cli poll, 500 requests 10 ms apart, each case
# its median, 99th percentile and worst in milliseconds. The tcp:// simulator paces its line
# (the request's end is its silence, the reply goes at the line's speed), as the meter behind
# a serial device server does; the Modbus TCP server answers each request at once.
# Usage: bench/modbus_tcp_bench.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
sim="$build/tools/vantori-sim"
cli="$build/tools/vantori-cli"

start_sim() {  # sim arguments; sets port and sim_pid
  coproc SIM { exec "$sim" "$@" 2>/dev/null; }
  sim_pid=$SIM_PID
  read -r port <&"${SIM[0]}"
}
stop_sim() {
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
}

printf '%-40s %6s %10s %10s %10s\n' case reads "median ms" "p99 ms" "worst ms"
run() {  # label, then the simulator's arguments
  local label=$1
  shift
  start_sim "$@"
  "$cli" poll --port "$port" --mode modbus --address 05 --interval 10 --count 500 --json \
    scan-data 2>/dev/null |
    python3 -c '
import json, sys
times = sorted(json.loads(line)["round_trip_ms"]["last"] for line in sys.stdin
               if "\"round_trip_ms\": {" in line)
n = len(times)
print("%-40s %6d %10.3f %10.3f %10.3f" % (sys.argv[1], n, times[n // 2],
                                          times[max(0, -(-99 * n // 100) - 1)], times[-1]))
' "$label"
  stop_sim
}
run "modbus-tcp:// (Modbus TCP server)" --modbus-tcp 0 --address 5
run "tcp:// at 921600 baud" --tcp 0 --protocol modbus --address 5 --baud 921600
run "tcp:// at 9600 baud" --tcp 0 --protocol modbus --address 5 --baud 9600
