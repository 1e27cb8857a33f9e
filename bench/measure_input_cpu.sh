#!/bin/sh
# CPU of the real program on the INPUT screen of CH1 while the simulated
# console moves its three meter words every 50 ms: user + system time over
# 10 s as a share of one core.
#
#   bench/measure_input_cpu.sh [BUILD_DIR]     (starts its own Xvfb)
set -eu
build="$(cd "${1:-build}" && pwd)"
if [ -z "${KORVE_MEASURE_INNER:-}" ]; then
    KORVE_MEASURE_INNER=1 exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$build"
fi
here="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'e 1500\nt 198 90\ne 16000\n' >"$work/script.txt"
# Meter words 2, 15 and 28 (two 8-bit levels each) change every 50 ms.
awk 'BEGIN { for (t = 2500; t < 16500; t += 50) { v = int((t / 50) % 64) * 3; printf "%d set 2 %d 15 %d 28 %d\n", t, v * 257, (190 - v) * 257, v * 256 } }' >"$work/cmds.txt"
"$here/tests/e2e/run_korve.sh" --korve "$build/bin/korve" --out "$work/out" --script "$work/script.txt" \
    --sim "$build/bin/korve-console-sim" --keygen "$build/bin/korve-keygen" --sim-ctl "$build/bin/korve-sim-ctl" \
    --sim-cmds "$work/cmds.txt" --sim-args "--pattern zero" --timeout 40 &
run=$!
sleep 5
# Our program is the one whose log lies in this run's folder.
pid=""
for p in $(pgrep -x korve); do
    tr '\0' '\n' </proc/$p/environ 2>/dev/null | grep -q "^ZV_L=$work/" && pid=$p
done
[ -n "$pid" ] || { echo "no program found"; exit 1; }
hz=$(getconf CLK_TCK)
t0=$(awk '{print $14 + $15}' /proc/$pid/stat)
sleep 10
t1=$(awk '{print $14 + $15}' /proc/$pid/stat)
echo "input_meters_cpu_percent $(echo "$t0 $t1 $hz" | awk '{printf "%.2f", ($2 - $1) * 100 / $3 / 10}')"
wait $run
grep -q "^@k3" "$work/out/log.txt" || echo "warning: not connected"
