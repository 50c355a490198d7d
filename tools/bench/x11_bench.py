#!/usr/bin/env python3
"""The X11 program's rows of scripts/bench: whole-process CPU of plovatky and its X server,
32 bubbles at 20 frames a second, against the floor program x11-floor (a whole-window fill
and copy every tick) in the same run, at 1024 x 768 and 1920 x 1080; and its resident memory.
Every program runs on an Xvfb of its own, all at once, and each is measured over the same
windows of time; the ratio is the median of the rounds'.
  x11_bench.py --native BUILD_DIR --out FILE.json [--rounds N] [--seconds S] [--warmup S]"""
import argparse
import json
import os
import signal
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "x11"))
import x11_harness as h  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")
SIZES = [((1024, 768), 0.5), ((1920, 1080), 0.3)]  # size, target ratio


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class Run:
    """One program on an X server of its own; CPU counted for both."""

    def __init__(self, size, argv_of):
        self.server = h.XServer("%dx%d" % size)
        self.process = h.start(argv_of(size), self.server.env(), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)

    def cpu(self):
        return cpu_seconds(self.process.pid), cpu_seconds(self.server.process.pid)

    def close(self):
        h.stop(self.process)
        self.server.close()


def measure(runs, rounds, seconds):
    """Per run and round: CPU seconds per second of the program and of its X server."""
    figures = {name: [] for name in runs}
    for i in range(rounds):
        print("bench: X11 CPU round %d of %d, about %d s left" % (i + 1, rounds, (rounds - i) * seconds), flush=True)
        before = {name: r.cpu() for name, r in runs.items()}
        start = time.monotonic()
        time.sleep(seconds)
        elapsed = time.monotonic() - start
        for name, r in runs.items():
            after = r.cpu()
            figures[name].append([(a - b) / elapsed for a, b in zip(after, before[name])])
    return figures


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--native", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--rounds", type=int, default=5)
    p.add_argument("--seconds", type=float, default=20)
    # With diameter 10 a bubble enters about every 21 ticks: all 32 are in play after ~35 s.
    p.add_argument("--warmup", type=float, default=45)
    p.add_argument("--diameter", type=int, default=10)
    a = p.parse_args()
    # A stop (Ctrl+C, SIGTERM) still ends every program and screen started below.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    program = os.path.join(a.native, "x11/plovatky")
    floor = os.path.join(a.native, "tools/x11-floor")
    total = a.warmup + a.rounds * a.seconds + 30
    runs = {}
    try:
        for size, _ in SIZES:
            runs[("plovatky", size)] = Run(size, lambda s: [program, "-geometry", "%dx%d+0+0" % s, "-count", "32",
                                                            "-diameter", str(a.diameter)])
            runs[("floor", size)] = Run(size, lambda s: [floor, str(s[0]), str(s[1]), str(int(total))])
        print("bench: X11 programs warming up, about %d s left" % (a.warmup + a.rounds * a.seconds), flush=True)
        time.sleep(a.warmup)
        figures = measure(runs, a.rounds, a.seconds)
        rss = {size: rss_kib(runs[("plovatky", size)].process.pid) for size, _ in SIZES}
    finally:
        for r in runs.values():
            r.close()
    report = []
    for size, target in SIZES:
        ours = [sum(x) for x in figures[("plovatky", size)]]
        base = [sum(x) for x in figures[("floor", size)]]
        report.append({
            "width": size[0], "height": size[1], "target": target,
            "plovatky_cpu": statistics.median(ours), "floor_cpu": statistics.median(base),
            "ratio": statistics.median(o / b for o, b in zip(ours, base)),
            "plovatky_parts": [statistics.median(x[i] for x in figures[("plovatky", size)]) for i in (0, 1)],
            "floor_parts": [statistics.median(x[i] for x in figures[("floor", size)]) for i in (0, 1)],
            "plovatky_rss_kib": rss[size]})
    os.makedirs(os.path.dirname(os.path.abspath(a.out)), exist_ok=True)
    with open(a.out, "w") as f:
        json.dump(report, f, indent=2)
    print_rows(report)
    print("JSON: %s" % os.path.abspath(a.out))
    return 0


def print_rows(report):
    header = ("what", "floor", "measured", "ratio", "target", "floor: program/X", "measured: program/X", "RSS KiB")
    rows = [header]
    for r in report:
        rows.append(("X11 whole-process CPU, plovatky, %dx%d, 32 bubbles (CPU s per s)" % (r["width"], r["height"]),
                     "%.4f" % r["floor_cpu"], "%.4f" % r["plovatky_cpu"], "%.2f" % r["ratio"],
                     "<= %.2f" % r["target"], "%.4f/%.4f" % tuple(r["floor_parts"]),
                     "%.4f/%.4f" % tuple(r["plovatky_parts"]), str(r["plovatky_rss_kib"])))
    widths = [max(len(row[i]) for row in rows) for i in range(len(header))]
    for i, row in enumerate(rows):
        print(" | ".join(c.ljust(widths[j]) if j == 0 else c.rjust(widths[j]) for j, c in enumerate(row)))
        if i == 0:
            print("-+-".join("-" * w for w in widths))


if __name__ == "__main__":
    sys.exit(main())
