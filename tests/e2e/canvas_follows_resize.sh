#!/bin/sh
# A window resize re-chooses the canvas once it has settled; a canvas fixed
# by ZV_W stays as it is.
# Usage (under an X server): canvas_follows_resize.sh KORVE_BIN PROBE_BIN
set -u
korve="$1"
probe="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export NO_AT_BRIDGE=1
fail=0

run() {  # run LOG RESIZE [env...]
    log="$1"; size="$2"; shift 2
    env ZV_L="$log" "$@" "$korve" >/dev/null 2>&1 &
    pid=$!
    "$probe" KORVE 15000 --frame-wait 0 --settle 500 --resize "$size" --close >/dev/null 2>&1
    wait "$pid"
}

run "$work/free.txt" 1000x1200
grep -qx "lona 900x1080 (janela 1000x1200)" "$work/free.txt" || { echo "FAIL: tall window"; cat "$work/free.txt"; fail=1; }
run "$work/wide.txt" 1920x1080
grep -qx "lona 1600x900 (janela 1920x1080)" "$work/wide.txt" || { echo "FAIL: wide window"; cat "$work/wide.txt"; fail=1; }
run "$work/fixed.txt" 1000x1200 ZV_W=320x240
if grep -q "^lona" "$work/fixed.txt"; then echo "FAIL: ZV_W canvas changed"; cat "$work/fixed.txt"; fail=1; fi
[ $fail -eq 0 ] && echo ok
exit $fail
