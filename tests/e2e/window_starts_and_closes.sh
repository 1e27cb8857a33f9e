#!/bin/sh
# The program starts, shows its 1280 x 800 window with the toolkit running
# on it (the device list's Connect button, in its blue, is on screen),
# indexes the embedded archive and exits with 0 when the window is closed.
# Usage (under an X server): window_starts_and_closes.sh KORVE_BIN PROBE_BIN
set -u
korve="$1"
probe="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export NO_AT_BRIDGE=1

ZV_L="$work/log.txt" "$korve" >"$work/out.txt" 2>&1 &
pid=$!
"$probe" KORVE 15000 --frame-wait 3000 --settle 600 --count 00b2e7 --close --png "$work/window.png" >"$work/probe.txt" 2>&1
probe_rc=$?
# The program must end on its own once its window is closed.
i=0
while kill -0 "$pid" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: still running 10 s after the window was closed"
    kill "$pid"
    exit 1
fi
wait "$pid"
rc=$?
cat "$work/probe.txt"
fail=0
[ $probe_rc -eq 0 ] || { echo "FAIL: the window did not appear"; fail=1; }
grep -q "^window 1280x800 " "$work/probe.txt" || { echo "FAIL: client area is not 1280x800"; fail=1; }
# 0x03B1E7 cut to RGB565 is shown as 00 b2 e7; the button is about 200 x 40.
n=$(sed -n 's/^count 00b2e7 //p' "$work/probe.txt")
[ "${n:-0}" -gt 4000 ] || { echo "FAIL: the device list is not shown"; fail=1; }
[ $rc -eq 0 ] || { echo "FAIL: exit code $rc"; cat "$work/out.txt"; fail=1; }
grep -qx "embutidos: 54 arquivos" "$work/log.txt" || { echo "FAIL: archive line missing"; cat "$work/log.txt"; fail=1; }
[ -n "${KORVE_E2E_KEEP:-}" ] && cp "$work/window.png" "$work/log.txt" "$KORVE_E2E_KEEP"/ 2>/dev/null
[ $fail -eq 0 ] && echo "ok"
exit $fail
