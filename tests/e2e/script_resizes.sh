#!/bin/sh
# "j" resizes the real window: once the resize has settled the canvas
# follows the taller client area, and a capture has the new size.
# Usage (under an X server): script_resizes.sh RUN_KORVE KORVE BMP2PNG
set -u
run="$1"; korve="$2"; bmp2png="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'e 300\nj 1000 1200\ne 600\nc @OUT@/tall.bmp\n' >"$work/script.txt"
"$run" --korve "$korve" --out "$work/out" --script "$work/script.txt" --bmp2png "$bmp2png"
rc=$?
fail=0
[ $rc -eq 0 ] || { echo "FAIL: exit code $rc"; fail=1; }
grep -qx "lona 900x1080 (janela 1000x1200)" "$work/out/log.txt" || { echo "FAIL: no resize line"; cat "$work/out/log.txt"; fail=1; }
size=$(wc -c <"$work/out/tall.bmp" 2>/dev/null || echo 0)
[ "$size" -eq $((66 + 900 * 1080 * 2)) ] || { echo "FAIL: capture of $size bytes"; fail=1; }
[ -s "$work/out/tall.png" ] || { echo "FAIL: the capture does not convert"; fail=1; }
[ $fail -eq 0 ] && echo ok
exit $fail
