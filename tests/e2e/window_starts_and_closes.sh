#!/bin/sh
# The program starts, shows its 1280 x 800 window with the toolkit's screen
# on it (the background colour it sets), indexes the embedded archive and
# exits with 0 when the window is closed.
# Usage (under an X server): window_starts_and_closes.sh KORVE_BIN PROBE_BIN
set -u
korve="$1"
probe="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export NO_AT_BRIDGE=1

ZV_L="$work/log.txt" "$korve" >"$work/out.txt" 2>&1 &
pid=$!
"$probe" KORVE 15000 --frame-wait 3000 --pixel 640 400 --close --png "$work/window.png" >"$work/probe.txt" 2>&1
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
# 0x10414A through the palette is RGB565 0x1904, shown as 18 20 21.
grep -qx "pixel 640,400 080c08" "$work/probe.txt" || { echo "FAIL: the toolkit's screen is not shown"; fail=1; }
[ $rc -eq 0 ] || { echo "FAIL: exit code $rc"; cat "$work/out.txt"; fail=1; }
grep -qx "embutidos: 54 arquivos" "$work/log.txt" || { echo "FAIL: archive line missing"; cat "$work/log.txt"; fail=1; }
[ -n "${KORVE_E2E_KEEP:-}" ] && cp "$work/window.png" "$work/log.txt" "$KORVE_E2E_KEEP"/ 2>/dev/null
[ $fail -eq 0 ] && echo "ok"
exit $fail
