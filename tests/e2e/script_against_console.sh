#!/bin/sh
# Connected to the simulated console the script runs too (state 2); its end
# reports the console's datagrams, and the traffic trace holds the sent
# frames in hex and the received ones by kind and length, without the
# parameter kinds 3 and 6.
# Usage (under an X server): script_against_console.sh RUN_KORVE KORVE SIM KEYGEN
set -u
run="$1"; korve="$2"; sim="$3"; keygen="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'e 1500\n' >"$work/script.txt"
"$run" --korve "$korve" --out "$work/out" --script "$work/script.txt" --sim "$sim" --keygen "$keygen" ZV_LT=1
rc=$?
log="$work/out/log.txt"
fail=0
[ $rc -eq 0 ] || { echo "FAIL: exit code $rc"; fail=1; }
grep -qx "@k3" "$log" || { echo "FAIL: not connected"; fail=1; }
count=$(sed -n 's/^roteiro concluido; datagramas da mesa: \([0-9]*\)$/\1/p' "$log")
[ -n "$count" ] && [ "$count" -gt 0 ] || { echo "FAIL: closing line with ${count:-no} datagrams"; fail=1; }
[ "$(tail -n 2 "$log" | head -n 1)" = "roteiro: fim" ] || { echo "FAIL: no end line"; fail=1; }
grep -Eq '^tx 80[0-9a-f]{4,}$' "$log" || { echo "FAIL: no tx lines"; fail=1; }
grep -Eq '^r [0-9a-f]{2} [0-9]+$' "$log" || { echo "FAIL: no received lines"; fail=1; }
! grep -Eq '^r 0[36] ' "$log" || { echo "FAIL: kinds 3 or 6 traced"; fail=1; }
[ $fail -eq 0 ] && echo "ok ($count datagrams)" || tail -n 30 "$log"
exit $fail
