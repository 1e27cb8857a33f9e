#!/bin/sh
# A script of one wait: the program runs it in demo mode, ends after at
# least the wait with the script's two closing lines and exit code 0, and
# the log holds the start-up's fixed lines in order.
# Usage (under an X server): script_wait_ends.sh RUN_KORVE KORVE
set -u
run="$1"; korve="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'e 500\n' >"$work/script.txt"
"$run" --korve "$korve" --out "$work/out" --script "$work/script.txt"
rc=$?
fail=0
[ $rc -eq 0 ] || { echo "FAIL: exit code $rc"; cat "$work/out/out.txt"; fail=1; }
ms="$(cat "$work/out/ms")"
[ "$ms" -ge 500 ] || { echo "FAIL: ended after $ms ms"; fail=1; }
want="embutidos: 54 arquivos
toque: janela registrada (WM_TOUCH)
demo
roteiro: inicio
roteiro: fim
roteiro concluido; datagramas da mesa: 0"
got="$(grep -v '^busca tambem em ' "$work/out/log.txt")"
[ "$got" = "$want" ] || { echo "FAIL: log is"; cat "$work/out/log.txt"; fail=1; }
[ $fail -eq 0 ] && echo "ok ($ms ms)"
exit $fail
