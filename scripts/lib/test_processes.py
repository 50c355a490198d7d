"""What every Linux test harness does with the processes it starts: polls with deadlines, and
ending a process of its own (and its group) by its process id."""
import os
import signal
import subprocess
import time


def wait_until(predicate, seconds, step=0.05):
    """Polls predicate until it gives something true or the deadline passes; returns its last value."""
    deadline = time.monotonic() + seconds
    while True:
        value = predicate()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(step)


def stop(process, sig=signal.SIGTERM, grace=5):
    """Ends a process of ours (and its group) if it still runs, and closes its pipes."""
    if process is None:
        return
    if process.poll() is None:
        try:
            os.killpg(process.pid, sig)
            process.wait(grace)
        except ProcessLookupError:
            pass
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait(5)
    for pipe in (process.stdin, process.stdout, process.stderr):
        if pipe is not None:
            pipe.close()
