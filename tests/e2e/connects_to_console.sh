#!/bin/sh
# The program's loop drives the link end to end: with ZV_A=connect it finds
# the simulated console, answers its authentication, reads every parameter,
# and still ends cleanly when the window is closed.
# Usage (under an X server): connects_to_console.sh KORVE SIM KEYGEN PROBE
set -u
korve="$1"; sim="$2"; keygen="$3"; probe="$4"
work="$(mktemp -d)"
trap 'kill $sim_pid 2>/dev/null; rm -rf "$work"' EXIT
export NO_AT_BRIDGE=1

# The console takes a free port and names it in its "ready" line.
"$keygen" "$work/link.key" >/dev/null || exit 1
"$sim" --key "$work/link.key" --port 0 --log "$work/sim.log" >"$work/sim.out" 2>&1 &
sim_pid=$!
port="" i=0
while [ -z "$port" ] && [ $i -lt 1500 ] && kill -0 "$sim_pid" 2>/dev/null; do
    port=$(sed -n 's/^ready desk=[0-9.]*:\([0-9]*\) .*/\1/p' "$work/sim.out")
    [ -n "$port" ] || { sleep 0.01; i=$((i + 1)); }
done
[ -n "$port" ] || { echo "FAIL: the console did not start: $(cat "$work/sim.out")"; exit 1; }

ZV_A=connect ZV_B=127.0.0.2 ZV_P="$port" ZV_K="$work/link.key" ZV_L="$work/log.txt" \
    "$korve" >"$work/out.txt" 2>&1 &
pid=$!
i=0
while ! grep -q "read finished!" "$work/out.txt" && [ $i -lt 150 ]; do sleep 0.1; i=$((i + 1)); done
"$probe" KORVE 5000 --frame-wait 0 --settle 100 --close >/dev/null 2>&1
wait "$pid"
rc=$?
fail=0
for line in "achou KORVE-SIM 127.0.0.2" "conectando em 127.0.0.2" "@k1" "@k2" "@k3"; do
    grep -qx "$line" "$work/log.txt" || { echo "FAIL: no \"$line\" in the log"; fail=1; }
done
grep -q "read finished!" "$work/out.txt" || { echo "FAIL: the read-out did not finish"; fail=1; }
[ $rc -eq 0 ] || { echo "FAIL: exit code $rc"; fail=1; }
[ $fail -eq 0 ] && echo ok || { cat "$work/log.txt"; cat "$work/sim.out"; }
exit $fail
