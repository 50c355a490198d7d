#!/usr/bin/env python3
"""Runs the benchmarks of scripts/bench and reports them: one table on stdout, the same
figures as JSON in the file named by --out. Before each row and round a line on stderr says
what it measures and about how long is left.

By default it runs the rows most wanted: the frames, one monitor at 1920 x 1080 and at
1024 x 768, the simulation and the program file; --full adds the probes of the X server's
part and the two-monitor rows in every monitor mode, and a round more of each.

The caller provides a private environment (scripts/lib/wine-env.sh): DISPLAY of an Xvfb of
its own whose process id is --xvfb-pid, and WINEPREFIX with its wineserver running. CPU is
counted only for the processes of that prefix and that X server.
"""
import argparse
import json
import os
import re
import signal
import statistics
import subprocess
import sys
import time

TICKS = os.sysconf("SC_CLK_TCK")
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
from private_wine import NestedScreen, PrivateWine, prefix_processes  # noqa: E402
from wine_box import end_process as end  # noqa: E402  ends a program this script started

# The monitor layouts of the whole-process rows beyond the one of scripts/bench's own box:
# (name, heads, monitor mode or None to leave the setting alone). One head is a plain Xvfb.
ONE_MONITOR = [(1024, 768)]
TWO_MONITORS = [(1920, 1080), (1280, 1024)]
MONITOR_MODES = ("primary only", "each its own world", "one world across", "primary mirrored")
# What the X server's part costs whatever a saver draws, shown on the one-monitor screen: the
# floor program copying only small boxes spread over the window (no fill, no drawing), first
# as Wine sends a tick's drawing (one image of the rectangle around it all), then box by box.
BOX_PROBES = [("32 boxes of 16x16 copied a tick, nothing drawn", ["boxes", "32"]),
              ("the same, each box sent to X alone", ["boxes", "32", "flushed"])]
MONITOR_CASES = [("1024x768, one monitor", ONE_MONITOR, None, BOX_PROBES)] + [
    ("1920x1080 + 1280x1024, mode %d (%s)" % (mode, name), TWO_MONITORS, mode, [])
    for mode, name in enumerate(MONITOR_MODES)]
# The rounds of each whole-process row: by default, and with --full.
CPU_ROUNDS, FULL_CPU_ROUNDS = 2, 3
# Rough seconds of the steps that the progress lines do not derive from the options.
BOX_START_SECONDS = 10
FRAME_BENCH_SECONDS = 60
NATIVE_BENCH_SECONDS = 20
STOP_SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)

# What each ratio should reach; reported beside it, never enforced.
CPU_TARGET = 0.8
CPU_TARGET_1080 = 0.5
FRAME_TARGET_1024 = 1.0


def on_stop_signal(number, frame):
    """Ends the run once: the clean-up that follows (every box and program it started) is not cut
    short by a second signal."""
    for other in STOP_SIGNALS:
        signal.signal(other, lambda *_: None)
    raise SystemExit(128 + number)


def monitor_cases(a):
    """The rows on screens of their own that this run measures, each with its probes."""
    if a.no_monitors:
        return []
    if a.full:
        return MONITOR_CASES
    return [(name, heads, mode, []) for name, heads, mode, _ in MONITOR_CASES[:1]]


def round_seconds(a, probes):
    """About how long one round of a whole-process row takes."""
    floor = a.floor_warmup + a.cpu_seconds + a.settle + 1
    return (2 + len(probes)) * floor + a.cpu_warmup + a.cpu_seconds + a.settle + 1


def plan_seconds(a):
    """About how long the whole run takes."""
    rows = [[]] + [probes for _, _, _, probes in monitor_cases(a)]
    return (FRAME_BENCH_SECONDS + NATIVE_BENCH_SECONDS + (len(rows) - 1) * BOX_START_SECONDS +
            sum(a.cpu_rounds * round_seconds(a, probes) for probes in rows))


def progress(a, what, seconds):
    """Says on one line what is measured next and about how long is left, this step's seconds
    counted; the estimate of what is left shrinks by them."""
    left = max(a.left, seconds)
    print("bench: %s; about %d min %02d s left" % (what, left // 60, left % 60), file=sys.stderr, flush=True)
    a.left = max(0, a.left - seconds)


def cpu_seconds(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime
    except (OSError, IndexError, ValueError):
        return None


def own_x_servers():
    """The X servers (Xvfb, Xephyr) that this script itself started: its children by those names."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        comm = stat[stat.index("(") + 1:stat.rindex(")")]
        if comm in ("Xvfb", "Xephyr") and int(stat.rsplit(")", 1)[1].split()[1]) == os.getpid():
            found.append(int(entry))
    return found


def part_of(cmdline, program):
    if program in cmdline:
        return "program"
    if "wineserver" in cmdline:
        return "wineserver"
    return "other"


def measure_cpu(prefix, x_pids, seconds, program):
    """CPU seconds per wall second over a window: the prefix's processes and the X servers, in
    all and split into the program, the wineserver, the X servers and Wine's other processes."""
    parts = {p: part_of(c, program) for p, c in prefix_processes(prefix)}
    parts.update({p: "x" for p in x_pids})
    before = {p: cpu_seconds(p) for p in parts}
    start = time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - start
    used = {"program": 0.0, "wineserver": 0.0, "x": 0.0, "other": 0.0}
    for p, b in before.items():
        a = cpu_seconds(p)
        if a is not None and b is not None:
            used[parts[p]] += (a - b) / elapsed
    used["total"] = sum(used.values())
    return used


def wine(args, timeout, env=None):
    return subprocess.run(["timeout", str(timeout), "wine"] + args, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)


def start(args, env=None):
    return subprocess.Popen(["wine"] + args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, env=env)


def wait_gone(prefix, names, timeout):
    """Waits until no process of our prefix runs one of the named programs."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if not any(n in cmd for _, cmd in prefix_processes(prefix) for n in names):
            return
        time.sleep(0.2)


def median_parts(rounds):
    return {k: statistics.median(r[k] for r in rounds) for k in rounds[0]}


def run_floor(a, prefix, x_pids, env, extra):
    """One round of the floor program with the given arguments after its seconds."""
    p = start([os.path.join(a.build, "tools/bench/floor_saver.exe"), str(a.floor_warmup + a.cpu_seconds + 5)] + extra,
              env)
    time.sleep(a.floor_warmup)
    used = measure_cpu(prefix, x_pids, a.cpu_seconds, "floor_saver")
    end(p)
    wait_gone(prefix, ["floor_saver"], 20)
    time.sleep(a.settle)
    return used


def cpu_bench(a, what, prefix, x_pids, env=None, mode=None, probes=()):
    """Whole-process CPU of plovatky.scr /s against the floor program, interleaved rounds, in the
    Wine of env (the caller's own when None) whose X servers are x_pids; probes are further runs
    of the floor program, (name, arguments), each reported against the floor."""
    reg = os.path.join(a.build, "tests/e2e/helpers/e2e-reg.exe")
    values = ["dword", "count", "32", "dword", "diameter", str(a.diameter)]
    if mode is not None:
        values += ["dword", "monitors", str(mode)]
    wine([reg, "delete"] + values, 60, env)
    # A window made just after another program of the prefix ended may never be mapped.
    time.sleep(a.settle)
    saver, floor, kept_floor = [], [], []
    probe_rounds = [[] for _ in probes]
    for number in range(a.cpu_rounds):
        progress(a, "%s, round %d of %d: the floor, the floor with its bitmap kept%s, the saver"
                 % (what, number + 1, a.cpu_rounds, "".join(", " + p[0] for p in probes)), round_seconds(a, probes))
        # The floor as defined, then the same with its bitmaps kept selected: under Wine a
        # bitmap's selection costs more than the fill and the copy.
        for rounds, extra in [(floor, []), (kept_floor, ["kept"])] + list(zip(probe_rounds, (p[1] for p in probes))):
            rounds.append(run_floor(a, prefix, x_pids, env, extra))

        p = start([os.path.join(a.build, "plovatky.scr"), "/s"], env)
        time.sleep(a.cpu_warmup)  # all 32 bubbles in play
        saver.append(measure_cpu(prefix, x_pids, a.cpu_seconds, "plovatky.scr"))
        end(p)
        wait_gone(prefix, ["plovatky.scr"], 20)
        time.sleep(a.settle)
    wine([reg, "delete"], 60, env)
    floor_cpu = statistics.median(r["total"] for r in floor)
    kept_floor_cpu = statistics.median(r["total"] for r in kept_floor)
    saver_cpu = statistics.median(r["total"] for r in saver)
    return {"rounds": a.cpu_rounds, "seconds_per_round": a.cpu_seconds, "warmup_seconds": a.cpu_warmup,
            "floor_warmup_seconds": a.floor_warmup, "stored_diameter": a.diameter, "monitor_mode": mode,
            "floor_cpu": floor_cpu, "saver_cpu": saver_cpu, "ratio": saver_cpu / floor_cpu,
            "kept_floor_cpu": kept_floor_cpu, "kept_floor_ratio": saver_cpu / kept_floor_cpu,
            "floor_parts": median_parts(floor), "kept_floor_parts": median_parts(kept_floor),
            "saver_parts": median_parts(saver), "floor_rounds": floor, "kept_floor_rounds": kept_floor,
            "saver_rounds": saver,
            "probes": [dict(probe_figures(rounds, floor_cpu, kept_floor_cpu), name=name, arguments=extra)
                       for (name, extra), rounds in zip(probes, probe_rounds)]}


def probe_figures(rounds, floor_cpu, kept_floor_cpu):
    cpu = statistics.median(r["total"] for r in rounds)
    return {"cpu": cpu, "ratio": cpu / floor_cpu, "kept_floor_ratio": cpu / kept_floor_cpu,
            "parts": median_parts(rounds), "rounds": rounds}


def monitor_benches(a):
    """The whole-process rows on screens of their own: one monitor, and two in each mode."""
    rows = []
    work = os.path.join(os.path.dirname(os.path.abspath(a.out)), "monitor-boxes")
    for name, heads, mode, probes in monitor_cases(a):
        progress(a, "whole-process CPU, %s: starting its screen and Wine" % name, BOX_START_SECONDS)
        known = set(own_x_servers())
        wine_box = PrivateWine(work, screen=NestedScreen(heads) if len(heads) > 1 else None)
        try:
            wine_box.start()
            x_pids = [p for p in own_x_servers() if p not in known]
            # Wine's services start now, not in the first round.
            wine(["wineboot"], 120, wine_box.env)
            result = cpu_bench(a, "whole-process CPU, %s" % name, wine_box.env["WINEPREFIX"], x_pids, wine_box.env,
                               mode, probes)
        finally:
            wine_box.stop()
        result.update(name=name, heads=heads)
        rows.append(result)
    return rows


def frame_bench(a):
    progress(a, "RenderFrame against its floors, %d frames, %d rounds, at 1024x768 and 1920x1080" % (a.frames, a.rounds),
             FRAME_BENCH_SECONDS)
    exe = os.path.join(a.build, "tests/render/render_frame_bench.exe")
    out = wine([exe, str(a.frames), str(a.rounds), "1024x768", "1920x1080"], 900).stdout
    return [json.loads(line) for line in out.splitlines() if line.startswith("{")]


def native_bench(a):
    progress(a, "the simulation's step, natively", NATIVE_BENCH_SECONDS)
    exe = os.path.join(a.native, "tests/sim/bench_step")
    result = os.path.join(os.path.dirname(os.path.abspath(a.out)), "bench_step.json")
    os.makedirs(os.path.dirname(result), exist_ok=True)
    # The program's own reporter keeps the console; the figures come through the file.
    subprocess.run([exe, "--benchmark_out=" + result, "--benchmark_out_format=json"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=600)
    with open(result) as f:
        data = json.load(f)
    items = {}
    for b in data["benchmarks"]:
        name = re.sub(r"/min_time:[0-9.]+", "", b["name"])
        items[name] = b["real_time"] * {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
    return items


def program_file(a):
    path = os.path.join(a.build, "plovatky.scr")
    dump = subprocess.run(["i686-w64-mingw32-objdump", "-p", path], stdout=subprocess.PIPE, text=True).stdout
    return {"bytes": os.path.getsize(path), "imports": re.findall(r"DLL Name: (\S+)", dump)}


def parts_text(parts):
    return "%.3f/%.3f/%.3f" % (parts["program"], parts["wineserver"], parts["x"])


def floor_row(what, c, cpu, ratio, kept_floor_ratio, parts, target):
    """A row measured against the floors of the whole-process figures c."""
    return (what, "%.3f" % c["floor_cpu"], "%.3f" % cpu, "%.2f" % ratio, target, "%.3f" % c["kept_floor_cpu"],
            "%.2f" % kept_floor_ratio, "", parts_text(c["floor_parts"]), parts_text(parts))


def cpu_row(what, c, target):
    return floor_row(what, c, c["saver_cpu"], c["ratio"], c["kept_floor_ratio"], c["saver_parts"],
                     "<= %.2f" % target)


def probe_rows(c):
    """The floor program's probes beside the same floor as the saver's row above them."""
    return [floor_row("  floor_saver %s: %s" % (" ".join(p["arguments"]), p["name"]), c, p["cpu"], p["ratio"],
                      p["kept_floor_ratio"], p["parts"], "")
            for p in c.get("probes", [])]


def print_table(report):
    header = ("what", "floor", "measured", "ratio", "target", "floor, bitmap kept", "ratio to it",
              "GDI objects/frame", "floor: program/server/X", "measured: program/server/X")
    rows = [header]
    for r in report["frames"]:
        target = "<= %.2f" % FRAME_TARGET_1024 if (r["width"], r["height"]) == (1024, 768) else ""
        rows.append(("RenderFrame ms, %dx%d, 32 bubbles, overlay %s" % (r["width"], r["height"],
                                                                       "on" if r["overlay"] else "off"),
                     "%.3f" % r["floor_ms"], "%.3f" % r["render_ms"], "%.2f" % r["ratio"], target,
                     "%.3f" % r["kept_floor_ms"], "%.2f" % r["kept_floor_ratio"], "%.2f" % r["objects_per_frame"],
                     "", ""))
    rows.append(cpu_row("whole-process CPU, /s, 1920x1080, 32 bubbles (CPU s per s)", report["cpu"],
                        CPU_TARGET_1080))
    for c in report["monitors"]:
        rows.append(cpu_row("whole-process CPU, /s, %s" % c["name"], c, CPU_TARGET))
        rows += probe_rows(c)
    for name, us in report["simulation_us"].items():
        rows.append(("native %s, us" % name, "", "%.1f" % us) + ("",) * 7)
    pf = report["program_file"]
    rows.append(("plovatky.scr bytes; imports %s" % " ".join(pf["imports"]), "", str(pf["bytes"])) + ("",) * 7)
    widths = [max(len(row[i]) for row in rows) for i in range(len(header))]
    for i, row in enumerate(rows):
        print(" | ".join(cell.ljust(widths[j]) if j == 0 else cell.rjust(widths[j]) for j, cell in enumerate(row)))
        if i == 0:
            print("-+-".join("-" * w for w in widths))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the windows preset's build directory")
    parser.add_argument("--native", required=True, help="the native preset's build directory")
    parser.add_argument("--xvfb-pid", type=int, required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--frames", type=int, default=200)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--full", action="store_true", help="every row, and %d rounds of each whole-process row "
                        "instead of %d" % (FULL_CPU_ROUNDS, CPU_ROUNDS))
    parser.add_argument("--cpu-rounds", type=int)
    parser.add_argument("--cpu-seconds", type=float, default=10)
    parser.add_argument("--cpu-warmup", type=float, default=45)
    parser.add_argument("--floor-warmup", type=float, default=5, help="the floor draws alike from its first tick")
    parser.add_argument("--settle", type=float, default=3, help="pause after a program of the prefix ends")
    parser.add_argument("--no-monitors", action="store_true", help="leave out the rows on screens of their own")
    parser.add_argument("--diameter", type=int, default=10)
    a = parser.parse_args()
    if a.cpu_rounds is None:
        a.cpu_rounds = FULL_CPU_ROUNDS if a.full else CPU_ROUNDS
    for number in STOP_SIGNALS:
        signal.signal(number, on_stop_signal)
    prefix = os.environ["WINEPREFIX"]
    a.left = plan_seconds(a)

    report = {"frames": frame_bench(a),
              "cpu": cpu_bench(a, "whole-process CPU, 1920x1080, one monitor", prefix, [a.xvfb_pid]),
              "monitors": monitor_benches(a), "simulation_us": native_bench(a), "program_file": program_file(a)}
    os.makedirs(os.path.dirname(os.path.abspath(a.out)), exist_ok=True)
    with open(a.out, "w") as f:
        json.dump(report, f, indent=2)

    print_table(report)
    print("JSON: %s" % os.path.abspath(a.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
