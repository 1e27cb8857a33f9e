#!/bin/sh
# The console lock end to end: Lock with the console's password sends
# CHGLOCK, the console locks and the opaque overlay hides the screen; Unlock
# with a wrong password shows "fail!" and the overlay stays; with the right
# one the console unlocks and the overlay goes. Then RESTORE behind the
# RESET tile writes the factory guard value to id 56 once.
# Usage (under an X server): setup_lock.sh RUN_KORVE KORVE SIM KEYGEN SIM_CTL BMP2PNG
set -u
run="$1"; korve="$2"; sim="$3"; keygen="$4"; simctl="$5"; bmp2png="$6"
. "$(dirname "$0")/probes.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# SYSTEM tab, LOCK tile, LOCK button, the dialog's password field, Lock;
# then the overlay's field and Unlock, wrong and right. Each password is
# typed once its box shows.
cat >"$work/script.txt" <<'SCRIPT'
e 500
q 1276 28
e 400
q 1200 220
e 400
q 1428 308
e 300
q 855 470
w 3000
k 4321
n
e 300
q 968 570
e 800
c @OUT@/locked.bmp
q 855 470
w 3000
k 9999
n
e 300
q 968 570
e 500
c @OUT@/wrong.bmp
e 1200
q 855 470
w 3000
k 4321
n
e 300
q 968 570
e 800
c @OUT@/unlocked.bmp
q 280 104
e 300
q 800 220
e 300
q 988 565
e 500
SCRIPT
"$run" --korve "$korve" --out "$work/out" --script "$work/script.txt" --sim "$sim" --keygen "$keygen" \
    --sim-ctl "$simctl" --sim-args "--password 4321 --factory-guard 42330" --bmp2png "$bmp2png"
rc=$?
out="$work/out"
fail=0
[ $rc -eq 0 ] || { echo "FAIL: exit code $rc"; fail=1; }
for w in lock=0 chglock=3 wrong_pwd=1 factory_resets=1; do
    grep -q " $w " "$out/sim.stats" || { echo "FAIL: want $w: $(cat "$out/sim.stats")"; fail=1; }
done
[ "$(grep -c '^56=' "$out/sim.history")" -eq 1 ] && grep -qx '56=42330' "$out/sim.history" ||
    { echo "FAIL: guard writes: $(grep '^56=' "$out/sim.history")"; fail=1; }
# The overlay is opaque in the screen colour over the tab bar; a tab shows again after.
overlay=080C08 tab=313841
probe_check "$bmp2png" "$out/locked.bmp" 6 "10 45 $overlay" "1590 990 $overlay" || fail=1
# The "fail!" popup dims the overlay a little.
probe_check "$bmp2png" "$out/wrong.bmp" 10 "10 45 $overlay" || fail=1
probe_check "$bmp2png" "$out/unlocked.bmp" 6 "10 45 $tab" || fail=1
[ -n "${KORVE_E2E_KEEP:-}" ] && for f in locked wrong unlocked; do cp "$out/$f.png" "$KORVE_E2E_KEEP/lock-$f.png"; done
[ $fail -eq 0 ] && echo ok
exit $fail
