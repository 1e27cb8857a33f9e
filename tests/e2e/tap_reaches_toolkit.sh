#!/bin/sh
# Real mouse input reaches the toolkit: a quick click (press and release well
# inside one 20 ms read period) on the device list's Demo button enters demo
# mode, and a slow one does too on a fresh start.
# Usage (under an X server): tap_reaches_toolkit.sh KORVE_BIN PROBE_BIN
set -u
korve="$1"
probe="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export NO_AT_BRIDGE=1
fail=0

# Demo sits at design (644, 517) 254 x 52 on the panel; on the 1280 x 800
# client its middle is near (745, 538).
for click in "down;up" "down;sleep 150;up"; do
    ZV_L="$work/log.txt" "$korve" >/dev/null 2>&1 &
    pid=$!
    "$probe" KORVE 15000 --frame-wait 3000 --settle 500 \
        --input "move 745 538;sleep 50;$click;sleep 400" --close >/dev/null 2>&1
    wait "$pid"
    grep -qx "demo" "$work/log.txt" || { echo "FAIL: \"$click\" on Demo did not enter demo mode"; cat "$work/log.txt"; fail=1; }
done
[ $fail -eq 0 ] && echo ok
exit $fail
