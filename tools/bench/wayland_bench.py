#!/usr/bin/env python3
"""The Wayland program's row of scripts/bench: whole-process CPU of plovatky-wayland and its
compositor (a headless sway with the pixman renderer), 32 bubbles at 20 frames a second,
against the floor program wayland-floor (a whole-buffer fill and commit every tick) in the
same run, at 1920 x 1080; its resident memory and its allocations per frame. Every program
runs under a sway of its own, all at once, measured over the same windows of time; the ratio
is the median of the rounds'.
  wayland_bench.py --native BUILD_DIR --out FILE.json [--rounds N] [--seconds S] [--warmup S]"""
import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "wayland"))
import wayland_harness as h  # noqa: E402

from x11_bench import cpu_seconds, rss_kib  # noqa: E402

SIZE, TARGET = (1920, 1080), 0.5


class Run:
    """One program under a sway of its own; CPU counted for both."""

    def __init__(self, name, argv, env_more=None):
        self.sway = h.Sway("bench-" + name, [SIZE + (0, 0)])
        self.process = subprocess.Popen(argv, env=self.sway.env(**(env_more or {})), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)

    def cpu(self):
        return cpu_seconds(self.process.pid), cpu_seconds(self.sway.process.pid)

    def close(self):
        h.stop(self.process)
        self.sway.close()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--native", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--rounds", type=int, default=5)
    p.add_argument("--seconds", type=float, default=20)
    p.add_argument("--warmup", type=float, default=45)
    p.add_argument("--diameter", type=int, default=10)
    a = p.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    program = os.path.join(a.native, "wayland/plovatky-wayland")
    floor = os.path.join(a.native, "tools/wayland-floor")
    counter = os.path.join(a.native, "tests/x11/libx11-count-allocations.so")
    h.PROGRAM = program
    total = a.warmup + a.rounds * a.seconds + 30
    runs = {}
    folder = h.tempfile.mkdtemp(prefix="plovatky-wayland-bench-")
    counts = os.path.join(folder, "allocations")
    try:
        runs["plovatky"] = Run("program", [program, "-count", "32", "-diameter", str(a.diameter)])
        runs["floor"] = Run("floor", [floor, str(int(total))])
        print("bench: Wayland programs warming up, about %d s left" % (a.warmup + a.rounds * a.seconds), flush=True)
        time.sleep(a.warmup)
        figures = {name: [] for name in runs}
        for i in range(a.rounds):
            print("bench: Wayland CPU round %d of %d" % (i + 1, a.rounds), flush=True)
            before = {name: r.cpu() for name, r in runs.items()}
            start = time.monotonic()
            time.sleep(a.seconds)
            elapsed = time.monotonic() - start
            for name, r in runs.items():
                figures[name].append([(x - y) / elapsed for x, y in zip(r.cpu(), before[name])])
        rss = rss_kib(runs["plovatky"].process.pid)
    finally:
        for r in runs.values():
            r.close()
    # Allocations per frame: the same run frozen after 100 and after 300 ticks.
    allocations = {}
    for ticks in (100, 300):
        sway = h.Sway("bench-alloc", [SIZE + (0, 0)])
        try:
            prog = h.Program(sway, ["-count", 32, "-diameter", a.diameter, "-seed", 8, "-freeze-after", ticks],
                             env=sway.env(LD_PRELOAD=counter, PLOVATKY_ALLOCATIONS=counts))
            prog.stdout_line(120)
            # Ended by its compositor going away, not by a signal: the counter writes its count
            # at a normal exit only.
            h.stop(sway.process)
            prog.wait(20)
            prog.close()
            with open(counts) as f:
                allocations[ticks] = int(f.read())
        finally:
            sway.close()
    shutil.rmtree(folder, ignore_errors=True)
    ours = [sum(x) for x in figures["plovatky"]]
    base = [sum(x) for x in figures["floor"]]
    report = {"width": SIZE[0], "height": SIZE[1], "target": TARGET,
              "plovatky_cpu": statistics.median(ours), "floor_cpu": statistics.median(base),
              "ratio": statistics.median(o / b for o, b in zip(ours, base)),
              "plovatky_parts": [statistics.median(x[i] for x in figures["plovatky"]) for i in (0, 1)],
              "floor_parts": [statistics.median(x[i] for x in figures["floor"]) for i in (0, 1)],
              "plovatky_rss_kib": rss,
              "allocations_per_frame": (allocations[300] - allocations[100]) / 200.0}
    os.makedirs(os.path.dirname(os.path.abspath(a.out)), exist_ok=True)
    with open(a.out, "w") as f:
        json.dump(report, f, indent=2)
    r = report
    print("what | floor | measured | ratio | target | floor: program/sway | measured: program/sway | RSS KiB | "
          "allocations per frame")
    print("Wayland whole-process CPU, plovatky-wayland, %dx%d, 32 bubbles (CPU s per s) | %.4f | %.4f | %.2f | "
          "<= %.2f | %.4f/%.4f | %.4f/%.4f | %d | %.1f" % (
              r["width"], r["height"], r["floor_cpu"], r["plovatky_cpu"], r["ratio"], r["target"],
              r["floor_parts"][0], r["floor_parts"][1], r["plovatky_parts"][0], r["plovatky_parts"][1],
              r["plovatky_rss_kib"], r["allocations_per_frame"]))
    print("JSON: %s" % os.path.abspath(a.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
