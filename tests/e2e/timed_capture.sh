#!/bin/sh
# ZV_C with ZV_CS=0: the canvas is captured on the first idle pass and the
# program ends; an odd ZV_W width gives rows padded to 4 bytes, which a
# strict reader takes. An unwritable capture path writes nothing, the log
# says so, and the program still ends with 0.
# Usage (under an X server): timed_capture.sh RUN_KORVE KORVE BMP2PNG
set -u
run="$1"; korve="$2"; bmp2png="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail=0

"$run" --korve "$korve" --out "$work/a" --bmp2png "$bmp2png" --timeout 20 \
    ZV_A=none ZV_W=321x240 "ZV_C=$work/a/shot.bmp" ZV_CS=0
rc=$?
[ $rc -eq 0 ] || { echo "FAIL: exit code $rc"; cat "$work/a/out.txt"; fail=1; }
size=$(wc -c <"$work/a/shot.bmp" 2>/dev/null || echo 0)
[ "$size" -eq $((66 + 644 * 240)) ] || { echo "FAIL: capture of $size bytes"; fail=1; }
[ -s "$work/a/shot.png" ] || { echo "FAIL: the capture does not convert"; fail=1; }
tail -n 1 "$work/a/log.txt" | grep -qx "captura gravada; datagramas da mesa: 0" ||
    { echo "FAIL: no capture line"; cat "$work/a/log.txt"; fail=1; }
# The first idle pass: well before any script or discovery repeat could run.
ms="$(cat "$work/a/ms")"
[ "$ms" -lt 5000 ] || { echo "FAIL: took $ms ms"; fail=1; }

"$run" --korve "$korve" --out "$work/b" --timeout 20 ZV_A=none "ZV_C=$work/b/missing/shot.bmp" ZV_CS=0
rc=$?
[ $rc -eq 0 ] || { echo "FAIL: exit code $rc with an unwritable path"; fail=1; }
[ ! -e "$work/b/missing" ] || { echo "FAIL: something was written"; fail=1; }
tail -n 1 "$work/b/log.txt" | grep -qx "captura nao gravada ($work/b/missing/shot.bmp); datagramas da mesa: 0" ||
    { echo "FAIL: log is"; cat "$work/b/log.txt"; fail=1; }
[ $fail -eq 0 ] && echo "ok"
exit $fail
