#!/bin/sh
# The INPUT screen against the simulated console: from CH1-8 open CH1 (the
# console is asked for its three meter words), drag the edit fader, MUTE,
# SOLO, 48V (CANCEL writes nothing, TURN ON 48V writes 1, the next tap 0 at
# once), PHASE, PRE on AUX1 (the level stays), a send fader, a rename
# through the name tile (typed after the stored name), LINK CH1&2; the console moves the level (the
# edit fader's cap follows) and links
# AUX 3/4 (the page is rebuilt with a pan slider between them, which is
# then dragged); COPY CH1, open CH9 from the selector and PASTE.
# Usage (under an X server): input_screen.sh RUN_KORVE KORVE SIM KEYGEN SIM_CTL BMP2PNG [OUT]
set -u
run="$1"; korve="$2"; sim="$3"; keygen="$4"; simctl="$5"; bmp2png="$6"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
out="${7:-$work/out}"
cat >"$work/script.txt" <<'END'
e 1500
t 198 90
e 800
c @OUT@/params_ch1.bmp
e 2500
a 1396 470 1396 300
e 200
t 1396 147
e 200
t 1396 187
e 200
t 746 179
e 300
c @OUT@/phantom_dialog.bmp
t 782 590
e 300
t 746 179
e 300
t 998 590
e 300
t 746 179
e 300
t 1147 180
e 200
t 102 757
e 200
a 207 860 207 790
e 300
c @OUT@/send_selected.bmp
a 373 179 373 179
e 500
c @OUT@/rename_dialog.bmp
k Kick
n
e 600
t 1518 411
e 800
c @OUT@/linked.bmp
e 6000
c @OUT@/console_moved.bmp
a 383 788 300 788
e 300
t 1480 511
e 500
t 48 296
e 800
c @OUT@/params_ch9_copy.bmp
t 1556 511
e 3000
END
cat >"$work/cmds.txt" <<'END'
3800 meters
17500 set 76 1100
18000 set 3056 2
25500 name 0
END
"$run" --korve "$korve" --out "$out" --script "$work/script.txt" --bmp2png "$bmp2png" \
    --sim "$sim" --keygen "$keygen" --sim-ctl "$simctl" --sim-cmds "$work/cmds.txt" \
    --sim-args "--pattern zero --values $here/input_values.txt" --timeout 80
rc=$?
h="$out/sim.history"
fail=0
check() { grep -qx "$1" "$h" || { echo "FAIL: no write $1 ($2)"; fail=1; }; }
[ $rc -eq 0 ] || { echo "FAIL: exit code $rc"; fail=1; }
grep -q "l0=1:2,15,28" "$out/sim.replies" || { echo "FAIL: meter list of CH1"; fail=1; }
grep -Eq '^76=' "$h" || { echo "FAIL: the edit fader wrote nothing"; fail=1; }
check 74=0 "MUTE"
check 87=1200 "SOLO"
[ "$(grep -E '^65=' "$h" | tr '\n' ' ')" = "65=1 65=0 " ] || { echo "FAIL: 48V writes $(grep -E '^65=' "$h" | tr '\n' ' ')"; fail=1; }
check 73=1 "PHASE"
check 77=33768 "PRE keeps the level"
grep -Eq '^78=' "$h" || { echo "FAIL: the AUX2 send fader wrote nothing"; fail=1; }
# LINK: a burst of row 2's words, the link bit last.
n=$(grep -n '^3055=1$' "$h" | head -n 1 | cut -d: -f1)
if [ -z "$n" ]; then
    echo "FAIL: no link bit"; fail=1
else
    copied=$(head -n "$n" "$h" | awk -F= '$1 >= 126 && $1 <= 187' | wc -l)
    [ "$copied" -ge 20 ] || { echo "FAIL: only $copied words of row 2 before the link bit"; fail=1; }
fi
grep -Eq '^3101=' "$h" || { echo "FAIL: no pan slider on 3101 after the console linked AUX 3/4"; fail=1; }
check 572=1100 "PASTE on CH9 copies CH1's level as the console set it"
# The console's level (-10 dB) moved the edit fader's cap to where it was not.
# (The cap is light grey around its dark middle line; the track below it is blue.)
light() { "$bmp2png" --pixel "$1" 1396 418 1396 424 1396 440 1396 446 | awk 'substr($3, 1, 2) >= "C0" { n++ } END { exit !(n >= 2) }'; }
if light "$out/linked.bmp" || ! light "$out/console_moved.bmp"; then
    echo "FAIL: the edit fader did not follow the console's level"; fail=1
fi
grep -q "name 0 -> ok Sim 01Kick$" "$out/sim.replies" || { echo "FAIL: rename did not reach the console"; fail=1; }
[ $fail -eq 0 ] && echo "ok ($(wc -l <"$h") writes)" || { tail -n 20 "$out/log.txt"; cat "$out/sim.replies"; }
exit $fail
