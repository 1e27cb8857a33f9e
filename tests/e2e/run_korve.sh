#!/bin/bash
# Runs the program once under a virtual X server with a script, a log and
# captures, optionally against the simulated console, and turns every
# capture into a PNG for people to look at.
#
# Usage:
#   run_korve.sh --korve BIN --out DIR [--script FILE] [--bmp2png TOOL]
#                [--sim SIM --keygen KEYGEN] [--timeout SECONDS]
#                [--probe XWIN_PROBE --window-png MS]
#                [--sim-ctl KORVE_SIM_CTL] [--sim-args "FLAGS"] [--sim-cmds FILE]
#                [NAME=VALUE ...]
#
# DIR receives log.txt (ZV_L), script.txt (the script with every "@OUT@"
# replaced by DIR, so "c @OUT@/start.bmp" captures there), out.txt (the
# program's standard output and error), rc (its exit code), ms (how long it
# ran) and NAME.png beside every NAME.bmp. With --sim the console is started
# on 127.0.0.2 with a fresh key and the program connects to it (ZV_A=connect,
# ZV_B, ZV_P, ZV_K); sim.log and sim.out go to DIR too. Without a script the
# program runs in demo mode unless NAME=VALUE says otherwise. NAME=VALUE
# pairs are put into the program's environment last.
# --sim-args passes further flags to the console (word-split). With --sim-ctl
# the console's control port is in DIR/sim.port; --sim-cmds FILE sends its
# lines "MS COMMAND..." to the console MS milliseconds after the script
# started (the log's "roteiro: inicio"; answers in DIR/sim.replies); a line
# "@TEXT" (one word) holds the lines after it until the program's log has a
# line containing TEXT (say a capture's name), so they follow what the script
# did, not a guessed time; after the program ends the console's
# whole write history goes to DIR/sim.history (one ID=VALUE a line, arrival
# order) and its counters to DIR/sim.stats. The pairs (ZV_W=321x240,
# ZV_C=..., ZV_LT=1). With --window-png the window itself, native text box
# included, is saved as window.png MS milliseconds after the start. Without
# a DISPLAY it runs itself under xvfb-run. The exit code is the program's
# (124 on timeout).
set -u
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1600x1000x24" bash "$0" "$@"
fi
korve="" out="" script="" bmp2png="" sim="" keygen="" limit=30 probe="" window_at=""
simctl="" simargs="" simcmds=""
envs=()
while [ $# -gt 0 ]; do
    case "$1" in
    --korve) korve="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --script) script="$2"; shift 2 ;;
    --bmp2png) bmp2png="$2"; shift 2 ;;
    --sim) sim="$2"; shift 2 ;;
    --keygen) keygen="$2"; shift 2 ;;
    --timeout) limit="$2"; shift 2 ;;
    --probe) probe="$2"; shift 2 ;;
    --window-png) window_at="$2"; shift 2 ;;
    --sim-ctl) simctl="$2"; shift 2 ;;
    --sim-args) simargs="$2"; shift 2 ;;
    --sim-cmds) simcmds="$2"; shift 2 ;;
    *=*) envs+=("$1"); shift ;;
    *) echo "run_korve.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
if [ -z "$korve" ] || [ -z "$out" ]; then
    echo "usage: run_korve.sh --korve BIN --out DIR [--script FILE] [--bmp2png TOOL] [--sim SIM --keygen KEYGEN] [--timeout S] [NAME=VALUE ...]" >&2
    exit 2
fi
mkdir -p "$out" || exit 2
out="$(cd "$out" && pwd)"
rm -f "$out"/log.txt "$out"/rc "$out"/ms "$out"/sim.port "$out"/sim.replies "$out"/sim.history "$out"/sim.stats

# The program makes its own folder the working directory: every path it is
# given must be absolute.
run_env=(NO_AT_BRIDGE=1 "ZV_L=$out/log.txt")
if [ -n "$script" ]; then
    : >"$out/script.txt"
    while IFS= read -r line || [ -n "$line" ]; do
        printf '%s\n' "${line//@OUT@/$out}" >>"$out/script.txt"
    done <"$script"
    run_env+=("ZV_R=$out/script.txt")
fi

sim_pid="" cmds_pid=""
cleanup() {
    [ -n "$cmds_pid" ] && kill "$cmds_pid" 2>/dev/null
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null
}
trap cleanup EXIT
if [ -n "$sim" ]; then
    [ -n "$keygen" ] || { echo "run_korve.sh: --sim needs --keygen" >&2; exit 2; }
    rm -f "$out/link.key"
    "$keygen" "$out/link.key" >/dev/null || exit 2
    # Free ports chosen by the console itself, read from its "ready" line:
    # tests running side by side never share one, and the program starts
    # only once the console listens, however slow the host.
    ctl_args=()
    [ -n "$simctl" ] && ctl_args=(--control 0)
    # shellcheck disable=SC2086
    "$sim" --key "$out/link.key" --port 0 --log "$out/sim.log" "${ctl_args[@]}" $simargs \
        >"$out/sim.out" 2>&1 &
    sim_pid=$!
    ready="" waited=0
    while [ -z "$ready" ] && [ $waited -lt 1500 ] && kill -0 "$sim_pid" 2>/dev/null; do
        ready=$(sed -n 's/^ready desk=[0-9.]*:\([0-9]*\) control=\(.*\)$/\1 \2/p' "$out/sim.out" 2>/dev/null)
        [ -n "$ready" ] || { sleep 0.01; waited=$((waited + 1)); }
    done
    [ -n "$ready" ] || { echo "run_korve.sh: the console did not start: $(cat "$out/sim.out")" >&2; exit 2; }
    port=${ready%% *}
    if [ -n "$simctl" ]; then
        ctl_port=${ready##*:}
        echo "$ctl_port" >"$out/sim.port"
    fi
    run_env+=(ZV_A=connect ZV_B=127.0.0.2 "ZV_P=$port" "ZV_K=$out/link.key")
else
    run_env+=(ZV_A=demo)
fi
run_env+=("${envs[@]}")

t0=$(date +%s%N)
env "${run_env[@]}" timeout "$limit" "$korve" >"$out/out.txt" 2>&1 &
pid=$!
if [ -n "$simcmds" ] && [ -n "$simctl" ] && [ -n "$sim" ]; then
    (
        : >"$out/sim.replies"
        # Times count from the script's start (the program connected, the
        # console's values read), as the script's own waits do.
        until grep -q "roteiro: inicio" "$out/log.txt" 2>/dev/null; do
            kill -0 "$pid" 2>/dev/null || exit 0
            sleep 0.01
        done
        t0=$(date +%s%N)
        while read -r at cmd || [ -n "$at" ]; do
            case "$at" in ''|'#'*) continue ;; esac
            if [ "${at#@}" != "$at" ]; then
                while ! grep -qF -- "${at#@}" "$out/log.txt" 2>/dev/null; do
                    kill -0 "$pid" 2>/dev/null || break
                    sleep 0.05
                done
                continue
            fi
            now=$((($(date +%s%N) - t0) / 1000000))
            [ "$at" -gt "$now" ] && sleep "$(awk -v ms="$((at - now))" 'BEGIN { printf "%.3f", ms / 1000 }')"
            # shellcheck disable=SC2086
            echo "$at $cmd -> $("$simctl" "$ctl_port" $cmd 2>&1)" >>"$out/sim.replies"
        done <"$simcmds"
    ) &
    cmds_pid=$!
fi
if [ -n "$probe" ] && [ -n "$window_at" ]; then
    sleep "$(awk -v ms="$window_at" 'BEGIN { printf "%.3f", ms / 1000 }')"
    "$probe" KORVE 5000 --frame-wait 0 --png "$out/window.png" >"$out/probe.txt" 2>&1 ||
        echo "run_korve.sh: no window to save" >&2
fi
wait "$pid"
rc=$?
t1=$(date +%s%N)
echo "$rc" >"$out/rc"
echo $(((t1 - t0) / 1000000)) >"$out/ms"
if [ -n "$cmds_pid" ]; then
    kill "$cmds_pid" 2>/dev/null
    wait "$cmds_pid" 2>/dev/null
    cmds_pid=""
fi
if [ -n "$simctl" ] && [ -n "$sim_pid" ]; then
    "$simctl" "$ctl_port" --all-history >"$out/sim.history" 2>&1
    "$simctl" "$ctl_port" stats >"$out/sim.stats" 2>&1
fi

if [ -n "$bmp2png" ]; then
    for bmp in "$out"/*.bmp; do
        [ -e "$bmp" ] || continue
        "$bmp2png" "$bmp" "${bmp%.bmp}.png" || echo "run_korve.sh: $bmp does not convert" >&2
    done
fi
exit "$rc"
