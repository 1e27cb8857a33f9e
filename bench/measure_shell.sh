#!/bin/sh
# Start-up to first frame and idle CPU of the real program.
#
#   bench/measure_shell.sh [BUILD_DIR]     (starts its own Xvfb)
#
# First frame: from launch until the window shows something other than one
# flat colour (xwin_probe). Idle CPU: user + system time the process used
# over 10 s with nothing happening, as a share of one core.
set -eu
build="$(cd "${1:-build}" && pwd)"
if [ -z "${KORVE_MEASURE_INNER:-}" ]; then
    KORVE_MEASURE_INNER=1 exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$build"
fi
export NO_AT_BRIDGE=1
hz=$(getconf CLK_TCK)
for run in 1 2 3 4 5; do
    "$build/bin/korve" >/dev/null 2>&1 &
    pid=$!
    "$build/tests/xwin_probe" KORVE 10000 --settle 0
    sleep 2
    t0=$(awk '{print $14 + $15}' /proc/$pid/stat)
    sleep 10
    t1=$(awk '{print $14 + $15}' /proc/$pid/stat)
    echo "run $run idle_cpu_percent $(echo "$t0 $t1 $hz" | awk '{printf "%.2f", ($2 - $1) * 100 / $3 / 10}')"
    "$build/tests/xwin_probe" KORVE 1000 --settle 0 --close >/dev/null
    wait $pid
done
