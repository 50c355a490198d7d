#!/usr/bin/env python3
"""The Wayland program's rows of scripts/bench: whole-process CPU of plovatky-wayland and its
compositor (a headless sway with the pixman renderer), 32 bubbles at 20 frames a second,
against the floor program wayland-floor (a whole-buffer fill and commit every tick) in the
same run, at 1920 x 1080 and 1024 x 768; the program's own CPU against the floor client's own;
its wakeups a second (voluntary context switches); its resident memory and its allocations per
frame. Every program runs under a sway of its own, all at once, measured over the same windows
of time; each ratio is the median of the rounds'.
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

SIZES = [(1920, 1080), (1024, 768)]
SIZE = SIZES[0]  # of the allocation count
# Program and compositor against the floor and its compositor; the program alone against the
# floor client alone; the program's wakeups a second.
TARGET_WHOLE, TARGET_ALONE, TARGET_WAKEUPS = 0.8, 0.4, 20


def wakeups(pid):
    """The process's voluntary context switches so far: each is a sleep it woke from."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    return 0


class Run:
    """One program under a sway of its own; CPU counted for both."""

    def __init__(self, name, argv, size, env_more=None):
        self.sway = h.Sway("bench-" + name, [size + (0, 0)])
        self.process = subprocess.Popen(argv, env=self.sway.env(**(env_more or {})), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)

    def cpu(self):
        return cpu_seconds(self.process.pid), cpu_seconds(self.sway.process.pid), wakeups(self.process.pid)

    def close(self):
        h.stop(self.process)
        self.sway.close()


def Row(figures, size, rss):
    """The medians of one size's rounds: [program CPU, sway CPU, wakeups] a second each."""
    ours, base = figures[("plovatky", size)], figures[("floor", size)]
    whole = lambda x: x[0] + x[1]  # noqa: E731
    return {"width": size[0], "height": size[1],
            "plovatky_cpu": statistics.median(whole(x) for x in ours),
            "floor_cpu": statistics.median(whole(x) for x in base),
            "ratio": statistics.median(whole(o) / whole(b) for o, b in zip(ours, base)),
            "ratio_alone": statistics.median(o[0] / b[0] for o, b in zip(ours, base)),
            "plovatky_parts": [statistics.median(x[i] for x in ours) for i in (0, 1)],
            "floor_parts": [statistics.median(x[i] for x in base) for i in (0, 1)],
            "plovatky_wakeups": statistics.median(x[2] for x in ours),
            "floor_wakeups": statistics.median(x[2] for x in base),
            "plovatky_rss_kib": rss}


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
        for size in SIZES:
            runs[("plovatky", size)] = Run("program", [program, "-count", "32", "-diameter", str(a.diameter)], size)
            runs[("floor", size)] = Run("floor", [floor, str(int(total))], size)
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
        rss = {size: rss_kib(runs[("plovatky", size)].process.pid) for size in SIZES}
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
    rows = [Row(figures, size, rss[size]) for size in SIZES]
    report = {"targets": {"whole": TARGET_WHOLE, "alone": TARGET_ALONE, "wakeups": TARGET_WAKEUPS},
              "sizes": rows, "allocations_per_frame": (allocations[300] - allocations[100]) / 200.0,
              "allocations_size": list(SIZE)}
    os.makedirs(os.path.dirname(os.path.abspath(a.out)), exist_ok=True)
    with open(a.out, "w") as f:
        json.dump(report, f, indent=2)
    print("what | floor | measured | ratio | target")
    for r in rows:
        name = "plovatky-wayland, %dx%d, 32 bubbles" % (r["width"], r["height"])
        print("Wayland program and sway (CPU s per s), %s | %.4f | %.4f | %.2f | <= %.2f" % (
            name, r["floor_cpu"], r["plovatky_cpu"], r["ratio"], TARGET_WHOLE))
        print("Wayland program alone (CPU s per s), %s | %.4f | %.4f | %.2f | <= %.2f" % (
            name, r["floor_parts"][0], r["plovatky_parts"][0], r["ratio_alone"], TARGET_ALONE))
        print("Wayland program's wakeups a second, %s | %.1f | %.1f | | <= %d" % (
            name, r["floor_wakeups"], r["plovatky_wakeups"], TARGET_WAKEUPS))
        print("Wayland program's resident memory, %s | | %d KiB | |" % (name, r["plovatky_rss_kib"]))
    print("Wayland program's allocations per frame in steady state, %dx%d | | %.1f | | 0 of the program's own"
          % (SIZE[0], SIZE[1], report["allocations_per_frame"]))
    print("JSON: %s" % os.path.abspath(a.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
