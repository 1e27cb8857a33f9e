#!/usr/bin/env python3
"""CPU of the program on CH1-8 connected to the simulated console, with the
console's meters moving (--meter-motion) and without, as a share of one
core over 10 s after the read-out.

    bench/measure_strips_cpu.py [BUILD_DIR]
"""
import os, subprocess, sys, tempfile, time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
here = os.path.dirname(os.path.abspath(__file__))
run = os.path.join(here, "..", "tests", "e2e", "run_korve.sh")
hz = os.sysconf("SC_CLK_TCK")


def descendants(pid):
    kids = {}
    for p in os.listdir("/proc"):
        if not p.isdigit():
            continue
        try:
            with open(f"/proc/{p}/stat") as f:
                parts = f.read().rsplit(")", 1)[1].split()
            kids.setdefault(int(parts[1]), []).append(int(p))
        except OSError:
            pass
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        for k in kids.get(p, []):
            out.append(k)
            todo.append(k)
    return out


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        parts = f.read().rsplit(")", 1)[1].split()
    return int(parts[11]) + int(parts[12])


def measure(motion):
    work = tempfile.mkdtemp()
    script = os.path.join(work, "script.txt")
    with open(script, "w") as f:
        f.write("e 16000\n")
    args = [run, "--korve", f"{build}/bin/korve", "--out", f"{work}/out", "--script", script,
            "--sim", f"{build}/bin/korve-console-sim", "--keygen", f"{build}/bin/korve-keygen",
            "--timeout", "40", "--sim-args", "--blank-names" + (" --meter-motion" if motion else "")]
    proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    korve = None
    for _ in range(100):
        time.sleep(0.1)
        for p in descendants(proc.pid):
            try:
                if open(f"/proc/{p}/comm").read().strip() == "korve":
                    korve = p
            except OSError:
                pass
        if korve:
            break
    time.sleep(4)  # connection and read-out
    t0 = cpu_ticks(korve)
    time.sleep(10)
    t1 = cpu_ticks(korve)
    proc.wait()
    return (t1 - t0) * 100.0 / hz / 10


for motion in (True, False):
    vals = [measure(motion) for _ in range(3)]
    print(("meters moving" if motion else "idle, no motion"), " ".join(f"{v:.1f}%" for v in vals))
