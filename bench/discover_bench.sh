#!/usr/bin/env bash
# Discovery against the simulator with its per-byte line timing: the worst case the plan
# announces against the run, for one speed's full MODBUS-RTU sweep with nobody answering, and
# the time to find a meter at address 1 at the first and the last speed of the plan's order.
# Usage: bench/discover_bench.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
sim="$build/tools/vantori-sim"
cli="$build/tools/vantori-cli"

start_sim() {  # protocol baud; sets port and sim_pid
  coproc SIM { exec "$sim" --protocol "$1" --address 1 --baud "$2" --match-speed 2>/dev/null; }
  sim_pid=$SIM_PID
  read -r port <&"${SIM[0]}"
}
stop_sim() {
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
}
now() { date +%s.%N; }

printf '%-34s %12s %10s %8s\n' case "announced s" "run s" "run/ann"
for baud in 2400 9600 115200; do
  # A VARNO-only meter: every MODBUS-RTU probe meets silence, the plan's worst case.
  start_sim rs485 "$baud"
  t0=$(now)
  err=$("$cli" discover --port "$port" --modes modbus --bauds "$baud" --parities none 2>&1 >/dev/null || true)
  t1=$(now)
  stop_sim
  announced=$(sed -n 's/^worst case: [0-9]* probes, \([0-9.]*\) s$/\1/p' <<<"$err")
  awk -v c="sweep 247 modbus at $baud, silent" -v a="$announced" -v t0="$t0" -v t1="$t1" \
    'BEGIN { r = t1 - t0; printf "%-34s %12.2f %10.2f %8.3f\n", c, a, r, r / a }'
done

printf '\n%-34s %10s\n' "meter at address 1" "found in s"
for baud in 9600 921600; do
  start_sim modbus "$baud"
  t0=$(now)
  found=$("$cli" discover --port "$port" 2>/dev/null || true)
  t1=$(now)
  stop_sim
  awk -v c="$found" -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%-34s %10.2f\n", c, t1 - t0 }'
done
