"""The private Wine box's processes, for every tool that counts or ends them: the end-to-end
cases (tests/e2e/private_wine.py), the harness and the bench. A process belongs to a box when
its environment names the box's prefix; nothing is ever looked up by name across the machine.
"""
import os


def prefix_processes(prefix):
    """(pid, command line) of the processes whose WINEPREFIX is the given prefix."""
    wanted = os.path.realpath(prefix)
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/environ" % pid, "rb") as f:
                environ = f.read().split(b"\0")
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                cmdline = f.read().replace(b"\0", b" ").decode("utf-8", "replace").strip()
        except OSError:
            continue  # gone meanwhile, or not ours to read
        for entry in environ:
            if entry.startswith(b"WINEPREFIX="):
                if os.path.realpath(os.fsdecode(entry[len(b"WINEPREFIX="):])) == wanted:
                    found.append((int(pid), cmdline))
                break
    return found
