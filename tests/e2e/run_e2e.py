#!/usr/bin/env python3
"""End-to-end tests of plovatky.scr: runs one group of cases against the built program.

The caller provides the environment: DISPLAY (an Xvfb started with -noreset), WINEPREFIX with
a running wineserver, and a Czech LANG, as scripts/wine-box sets them up; ctest runs every
case in a box of its own, and a case that starts boxes of its own (own-box in --list) in none.

  run_e2e.py --scr build/.../plovatky.scr --helpers DIR --work DIR [--group NAME] [-k PATTERN]
  run_e2e.py ... --case test_modes.Modes.test_mode_table     one case by its full name
  run_e2e.py --list                                          the full names of all cases
  run_e2e.py --own-box ...   cases that bring their own boxes, run without DISPLAY and WINEPREFIX
"""
import argparse
import importlib
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402

GROUPS = {
    "modes": "test_modes",
    "fullscreen": "test_fullscreen",
    "settings_used": "test_settings_used",
    "preview": "test_preview",
    "dialog": "test_dialog",
    "bad_input": "test_bad_input",
    "install": "test_install",
    "two_monitors": "test_two_monitors",
    "monitor_modes": "test_monitor_modes",
    "changes": "test_changes",
    "scales": "test_scales",
    "locales": "test_locales",
}


def cases(suite):
    for item in suite:
        if isinstance(item, unittest.TestSuite):
            yield from cases(item)
        else:
            yield item


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--scr")
    parser.add_argument("--helpers")
    parser.add_argument("--work")
    parser.add_argument("--group", action="append", choices=sorted(GROUPS), help="default: all groups")
    parser.add_argument("-k", dest="pattern", action="append", help="only cases whose name holds this")
    parser.add_argument("--case", action="append", help="one case by its full name (see --list)")
    parser.add_argument("--list", action="store_true", help="print the group and full name of every case, and "
                        "own-box after the cases that bring a box of their own")
    parser.add_argument("--own-box", action="store_true", help="the cases bring their own boxes: no DISPLAY or "
                        "WINEPREFIX is needed")
    args = parser.parse_args()

    loader = unittest.TestLoader()
    if args.list:
        for group in sorted(GROUPS):
            for case in cases(loader.loadTestsFromModule(importlib.import_module(GROUPS[group]))):
                print(group, case.id(), *(["own-box"] if getattr(case, "own_box", False) else []))
        return 0
    if not (args.scr and args.helpers and args.work):
        parser.error("--scr, --helpers and --work are needed to run cases")

    for name in () if args.own_box else ("DISPLAY", "WINEPREFIX"):
        if not os.environ.get(name):
            print("run_e2e: %s is not set; start Xvfb and wineserver first (scripts/lib/wine-env.sh)" % name)
            return 2
    for path in (args.scr, args.helpers):
        if not os.path.exists(path):
            print("run_e2e: %s does not exist; build the plovatky and e2e-helpers targets" % path)
            return 2

    harness.E2eCase.harness = harness.Harness(args.scr, args.helpers, args.work)
    if args.pattern:
        loader.testNamePatterns = ["*%s*" % p for p in args.pattern]
    suite = unittest.TestSuite()
    if args.case:
        suite.addTests(loader.loadTestsFromNames(args.case))
    else:
        for group in args.group or sorted(GROUPS):
            suite.addTests(loader.loadTestsFromModule(importlib.import_module(GROUPS[group])))

    started = time.monotonic()
    result = unittest.TextTestRunner(verbosity=2, stream=sys.stdout).run(suite)
    harness.E2eCase.harness.end_leftovers()
    print("e2e: %d cases in %.1f s" % (result.testsRun, time.monotonic() - started))
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
