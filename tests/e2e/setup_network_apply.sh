#!/bin/sh
# NETWORK against the console: an address typed into the LAN IP field and
# APPLY send the exact lines (each ending in a newline) and the console's
# answer shows the green toast; with the console answering RESULT=FAIL the
# toast is red.
# Usage (under an X server): setup_network_apply.sh RUN_KORVE KORVE SIM KEYGEN SIM_CTL BMP2PNG
set -u
run="$1"; korve="$2"; sim="$3"; keygen="$4"; simctl="$5"; bmp2png="$6"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# SYSTEM tab, NETWORK tile, the LAN IP field, type once its box shows, Enter,
# LAN APPLY.
printf 'e 500\nq 1276 28\ne 400\nq 400 220\ne 800\nq 670 340\nw 3000\nk 192.168.1.77\nn\ne 300\nq 776 704\ne 300\nc @OUT@/applied.bmp\n' \
    >"$work/script.txt"
want=$(printf 'ETH_DHCP=off\nETH_IP=192.168.1.77\nETH_NETMASK=255.255.255.0\nETH_GATEWAY=192.168.1.1\nETH_DNS=192.168.1.1\n' |
    od -An -tx1 | tr -d ' \n')
# Counts green-led and red-led pixels along two rows through the toast text.
toast_colour() {
    pts=""
    x=640
    while [ $x -le 960 ]; do pts="$pts $x 485 $x 500"; x=$((x + 2)); done
    gr=0; rd=0
    for c in $("$bmp2png" --pixel "$1" $pts | cut -d' ' -f3); do
        r=$((0x$(echo "$c" | cut -c1-2))); g=$((0x$(echo "$c" | cut -c3-4)))
        [ $g -gt $((r + 60)) ] && gr=$((gr + 1))
        [ $r -gt $((g + 60)) ] && rd=$((rd + 1))
    done
    echo "$gr $rd"
}
fail=0
for result in OK FAIL; do
    out="$work/$result"
    "$run" --korve "$korve" --out "$out" --script "$work/script.txt" --sim "$sim" --keygen "$keygen" --sim-ctl "$simctl" \
        --sim-args "--net-result $result --log $work/sim-$result.log" --bmp2png "$bmp2png"
    rc=$?
    [ $rc -eq 0 ] || { echo "FAIL: $result: exit code $rc"; fail=1; }
    grep "rx k=58 " "$work/sim-$result.log" | grep -q "$want" ||
        { echo "FAIL: $result: the console did not get the LAN lines"; grep "k=58" "$work/sim-$result.log"; fail=1; }
    grep -q "net_cmds=1" "$out/sim.stats" || { echo "FAIL: $result: $(cat "$out/sim.stats")"; fail=1; }
    set -- $(toast_colour "$out/applied.bmp")
    if [ "$result" = OK ]; then
        [ "$1" -gt 10 ] && [ "$2" -eq 0 ] || { echo "FAIL: no green toast (green $1, red $2)"; fail=1; }
    else
        [ "$2" -gt 10 ] && [ "$1" -eq 0 ] || { echo "FAIL: no red toast (green $1, red $2)"; fail=1; }
    fi
    [ -n "${KORVE_E2E_KEEP:-}" ] && cp "$out/applied.png" "$KORVE_E2E_KEEP/network-$result.png" 2>/dev/null
done
[ $fail -eq 0 ] && echo ok
exit $fail
