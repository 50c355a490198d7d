#!/usr/bin/env python3
"""Runs the benchmarks of scripts/bench and reports them: one table on stdout, the same
figures as JSON in the file named by --out.

The caller provides a private environment (scripts/lib/wine-env.sh): DISPLAY of an Xvfb of
its own whose process id is --xvfb-pid, and WINEPREFIX with its wineserver running. CPU is
counted only for the processes of that prefix and that X server.
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import time

TICKS = os.sysconf("SC_CLK_TCK")


sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
from wine_box import prefix_processes  # noqa: E402


def prefix_pids(prefix):
    """Processes whose environment names our WINEPREFIX (the saver, wineserver, Wine's services)."""
    return [pid for pid, _ in prefix_processes(prefix)]


def cpu_seconds(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime
    except (OSError, IndexError, ValueError):
        return None


def measure_cpu(prefix, xvfb_pid, seconds):
    """CPU seconds per wall second of the prefix's processes and the X server over a window."""
    pids = prefix_pids(prefix) + [xvfb_pid]
    before = {p: cpu_seconds(p) for p in pids}
    start = time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - start
    used = 0.0
    for p, b in before.items():
        a = cpu_seconds(p)
        if a is not None and b is not None:
            used += a - b
    return used / elapsed


def wine(args, timeout):
    return subprocess.run(["timeout", str(timeout), "wine"] + args, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)


def start(args):
    return subprocess.Popen(["wine"] + args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def end(process):
    """Ends a program this script started, by its own process id."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(10)


def wait_gone(prefix, names, timeout):
    """Waits until no process of our prefix runs one of the named programs."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        busy = False
        for p in prefix_pids(prefix):
            try:
                with open("/proc/%d/cmdline" % p, "rb") as f:
                    cmd = f.read().decode(errors="replace")
            except OSError:
                continue
            if any(n in cmd for n in names):
                busy = True
        if not busy:
            return
        time.sleep(0.2)


def cpu_bench(a, prefix):
    """Whole-process CPU of plovatky.scr /s against the floor program, interleaved rounds."""
    reg = os.path.join(a.build, "tests/e2e/helpers/e2e-reg.exe")
    wine([reg, "delete", "dword", "count", "32", "dword", "diameter", str(a.diameter)], 60)
    saver, floor = [], []
    for _ in range(a.cpu_rounds):
        p = start([os.path.join(a.build, "tools/bench/floor_saver.exe"), str(a.cpu_warmup + a.cpu_seconds + 5)])
        time.sleep(a.cpu_warmup)
        floor.append(measure_cpu(prefix, a.xvfb_pid, a.cpu_seconds))
        end(p)
        wait_gone(prefix, ["floor_saver"], 20)

        p = start([os.path.join(a.build, "plovatky.scr"), "/s"])
        time.sleep(a.cpu_warmup)  # all 32 bubbles in play
        saver.append(measure_cpu(prefix, a.xvfb_pid, a.cpu_seconds))
        end(p)
        wait_gone(prefix, ["plovatky.scr"], 20)
    wine([reg, "delete"], 60)
    return {"rounds": a.cpu_rounds, "seconds_per_round": a.cpu_seconds, "warmup_seconds": a.cpu_warmup,
            "stored_diameter": a.diameter, "floor_cpu": statistics.median(floor),
            "saver_cpu": statistics.median(saver), "ratio": statistics.median(saver) / statistics.median(floor),
            "floor_rounds": floor, "saver_rounds": saver}


def frame_bench(a):
    exe = os.path.join(a.build, "tests/render/render_frame_bench.exe")
    out = wine([exe, str(a.frames), str(a.rounds), "1024x768", "1920x1080"], 900).stdout
    return [json.loads(line) for line in out.splitlines() if line.startswith("{")]


def native_bench(a):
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the windows preset's build directory")
    parser.add_argument("--native", required=True, help="the native preset's build directory")
    parser.add_argument("--xvfb-pid", type=int, required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--frames", type=int, default=200)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--cpu-rounds", type=int, default=3)
    parser.add_argument("--cpu-seconds", type=float, default=10)
    parser.add_argument("--cpu-warmup", type=float, default=45)
    parser.add_argument("--diameter", type=int, default=10)
    a = parser.parse_args()
    prefix = os.environ["WINEPREFIX"]

    report = {"frames": frame_bench(a), "cpu": cpu_bench(a, prefix), "simulation_us": native_bench(a),
              "program_file": program_file(a)}
    os.makedirs(os.path.dirname(os.path.abspath(a.out)), exist_ok=True)
    with open(a.out, "w") as f:
        json.dump(report, f, indent=2)

    rows = [("what", "floor", "plovatky", "ratio", "GDI objects/frame")]
    for r in report["frames"]:
        rows.append(("RenderFrame ms, %dx%d, 32 bubbles, overlay %s" % (r["width"], r["height"],
                                                                       "on" if r["overlay"] else "off"),
                     "%.3f" % r["floor_ms"], "%.3f" % r["render_ms"], "%.2f" % r["ratio"],
                     "%.2f" % r["objects_per_frame"]))
    c = report["cpu"]
    rows.append(("whole-process CPU, /s, 32 bubbles (CPU s per s)", "%.3f" % c["floor_cpu"],
                 "%.3f" % c["saver_cpu"], "%.2f" % c["ratio"], ""))
    for name, us in report["simulation_us"].items():
        rows.append(("native %s, us" % name, "", "%.1f" % us, "", ""))
    pf = report["program_file"]
    rows.append(("plovatky.scr bytes; imports %s" % " ".join(pf["imports"]), "", str(pf["bytes"]), "", ""))
    widths = [max(len(row[i]) for row in rows) for i in range(5)]
    for i, row in enumerate(rows):
        print(" | ".join(cell.ljust(widths[j]) if j == 0 else cell.rjust(widths[j]) for j, cell in enumerate(row)))
        if i == 0:
            print("-+-".join("-" * w for w in widths))
    print("JSON: %s" % os.path.abspath(a.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
