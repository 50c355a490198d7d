"""The installer plovatky-setup.exe and its uninstaller, as a user or a deployment tool runs them.

Every case (and every row of a table) works in a Wine prefix and on an X screen of its own:
the installer changes the Windows folder, HKLM and the user's choice of screen saver.
"""
import hashlib
import os
import subprocess

import harness
from harness import CANCEL_BUTTON, SETTINGS_CAPTION, E2eCase, poll
from private_wine import PrivateWine

INSTALLED = r"C:\windows\plovatky.scr"
PROGRAM_DIR = r"C:\Program Files\Plovatky"
UNINSTALLER = PROGRAM_DIR + r"\uninstall.exe"
UNINSTALL_ROOT = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
UNINSTALL_KEY = UNINSTALL_ROOT + r"\Plovatky"
DESKTOP_KEY = r"HKCU\Control Panel\Desktop"
OTHER_SAVER = r"C:\windows\system32\jiny.scr"
OTHER_SETTINGS_KEY = r"HKCU\ScreenSaver.Jiny"
SETUP_CAPTION = "Instalace Plovatky"
CHECKBOX_TEXT = "&Nastavit Plovatky jako spořič obrazovky"
CHECKBOX_ID = 1200  # the first control nsDialogs makes on a page
NEXT_BUTTON, CANCEL_SETUP_BUTTON = 1, 2
EXIT_DONE, EXIT_CANCELLED, EXIT_FAILED = 0, 1, 2

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "VERSION")) as _f:
    VERSION = _f.read().strip()


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


class InstallCase(E2eCase):
    """A case with its own prefix and screen; self.h drives helpers inside that prefix."""

    def setUp(self):
        shared = E2eCase.harness
        self.work = os.path.join(shared.work, "install")
        self.setup_exe = os.environ.get("PLOVATKY_SETUP") or os.path.join(os.path.dirname(shared.scr),
                                                                          "plovatky-setup.exe")
        self.assertTrue(os.path.exists(self.setup_exe), "%s is missing: build plovatky-setup" % self.setup_exe)
        with open(shared.scr, "rb") as f:
            self.built = f.read()
        self.wine = None
        self.addCleanup(self.close_wine)
        self.fresh()

    def tearDown(self):
        pass  # close_wine, registered as a clean-up, ends everything of the case

    def fresh(self):
        """A new prefix and screen; table rows call it too, so that rows cannot see each other."""
        self.close_wine()
        self.wine = PrivateWine(self.work)
        self.wine.start()
        self.h = harness.Harness(E2eCase.harness.scr, E2eCase.harness.helpers, self.work)
        self.h.env = self.wine.env

    def close_wine(self):
        if self.wine:
            try:
                crashes = self.wine.crash_handlers()
                self.h.end_leftovers()
            finally:
                self.wine.stop()
                self.wine = None
            self.assertEqual(crashes, [], "a crash handler was started")

    # --- steps -----------------------------------------------------------------------

    def setup(self, *args, timeout=120):
        return self.wine.run([self.setup_exe] + list(args), timeout=timeout)

    def install(self, *args):
        self.assertEqual(self.setup("/S", *args), EXIT_DONE, "the silent install failed")

    def uninstall(self, *args):
        """Runs the uninstaller as Programs and Features does; it hands the work to a copy of
        itself in the temporary folder, so this waits until no program runs in the prefix."""
        self.assertEqual(self.wine.run([UNINSTALLER] + list(args)), 0, "the uninstaller's exit code")
        self.assertTrue(poll(lambda: not self.wine.programs(), 30), "the uninstaller still runs: %s"
                        % self.wine.programs())

    def regkey(self, *args):
        code, lines = self.h.helper("e2e-regkey", *args)
        self.assertEqual(code, 0, "e2e-regkey %s: %s" % (args, lines))
        return lines

    def values(self, key):
        """None when the key is missing, else {name: text or number}."""
        lines = self.regkey("dump", key)
        if lines and lines[0].startswith("nokey"):
            return None
        result = {}
        for line in lines:
            words = line.split()
            if words[0] != "value":
                continue
            name = bytes.fromhex(words[1]).decode("cp1250")
            data = bytes.fromhex(words[4]) if len(words) > 4 else b""
            if words[2] == "REG_DWORD":
                result[name] = int.from_bytes(data, "little")
            else:
                result[name] = data.rstrip(b"\0").decode("cp1250")
        return result

    def subkeys(self, key):
        return [bytes.fromhex(line.split()[1]).decode("cp1250") for line in self.regkey("subkeys", key)
                if line.startswith("subkey ")]

    def chosen_saver(self):
        desktop = self.values(DESKTOP_KEY) or {}
        return desktop.get("SCRNSAVE.EXE"), desktop.get("ScreenSaveActive")

    def choose_saver(self, path, active="1"):
        if path is None:
            self.regkey("unset", DESKTOP_KEY, "SCRNSAVE.EXE")
        else:
            self.regkey("string", DESKTOP_KEY, "SCRNSAVE.EXE", path)
        self.regkey("string", DESKTOP_KEY, "ScreenSaveActive", active)

    def path(self, windows_path):
        return self.wine.unix_path(windows_path)

    def ours_in_windows_folder(self):
        return sorted(f for f in os.listdir(self.path("C:\\windows")) if f.lower().startswith("plovatky"))

    def program_dir(self):
        directory = self.path(PROGRAM_DIR)
        if not os.path.exists(directory):
            return None
        if not os.path.isdir(directory):
            return "file " + digest(directory)
        return sorted(os.listdir(directory))

    def snapshot(self):
        """Everything the installer may change, to compare before and after a failed run."""
        files = {}
        for name in self.ours_in_windows_folder():
            files[name] = digest(os.path.join(self.path("C:\\windows"), name))
        directory = self.program_dir()
        if isinstance(directory, list):
            directory = {n: digest(os.path.join(self.path(PROGRAM_DIR), n)) for n in directory}
        return {
            "windows folder": files,
            "program folder": directory,
            "entry": self.values(UNINSTALL_KEY),
            "entries": sorted(self.subkeys(UNINSTALL_ROOT)),
            "saver": self.chosen_saver(),
        }

    def write_file(self, windows_path, data):
        path = self.path(windows_path)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.wine.env, check=True, timeout=20,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)

    def assert_installed(self):
        with open(self.path(INSTALLED), "rb") as f:
            self.assertTrue(f.read() == self.built, "%s is not the built plovatky.scr" % INSTALLED)
        self.assertEqual(self.ours_in_windows_folder(), ["plovatky.scr"])
        self.assertEqual(self.program_dir(), ["uninstall.exe"])
        self.assertEqual(self.entries_named("Plovatky"), ["Plovatky"], "Programs and Features entries")

    def entries_named(self, display_name):
        """The Programs and Features entries (subkeys) that show the given name."""
        return [key for key in self.subkeys(UNINSTALL_ROOT)
                if (self.values(UNINSTALL_ROOT + "\\" + key) or {}).get("DisplayName") == display_name]


class SilentInstall(InstallCase):
    def test_installs_lists_and_runs_the_saver(self):
        self.install()
        self.assert_installed()
        self.assertEqual(self.chosen_saver(), (INSTALLED, "1"))

        entry = self.values(UNINSTALL_KEY)
        self.assertIsNotNone(entry, "no Programs and Features entry")
        size_kb = (len(self.built) + os.path.getsize(self.path(UNINSTALLER)) + 1023) // 1024
        expected = {
            "DisplayName": "Plovatky",
            "DisplayIcon": INSTALLED,
            "UninstallString": '"%s"' % UNINSTALLER,
            "QuietUninstallString": '"%s" /S' % UNINSTALLER,
            "Publisher": "Autoři spořiče Plovatky",
            "DisplayVersion": VERSION,
            "EstimatedSize": size_kb,
            "NoModify": 1,
            "NoRepair": 1,
        }
        self.assertEqual({name: entry.get(name) for name in expected}, expected)

        # The installed copy in its modes: full screen ends on a key release with 1.
        self.xdotool("mousemove", 500, 400)
        self.h.helper("e2e-cursor", 500, 400)
        saver = self.h.start([INSTALLED, "/s"])
        self.assertIsNotNone(self.h.find_window(cls="ScreenSaver", timeout=15), "no full-screen window")
        self.xdotool("key", "Escape")
        self.assert_exit(saver, 1, timeout=10, what="of the installed copy after a key release")
        settings = self.h.start([INSTALLED, "/c"])
        self.assertIsNotNone(self.h.find_window(caption=SETTINGS_CAPTION, timeout=15), "no settings dialog")
        self.h.dialog(SETTINGS_CAPTION, "click", CANCEL_BUTTON)
        self.assert_exit(settings, 1, timeout=10, what="of the installed copy's settings dialog")


class NoActivate(InstallCase):
    def test_leaves_the_users_saver_as_it_was(self):
        for name, before in [("no saver chosen", None), ("another saver chosen", OTHER_SAVER)]:
            with self.subTest(name):
                self.fresh()
                self.choose_saver(before, "0")
                self.install("/NOACTIVATE")
                self.assert_installed()
                self.assertEqual(self.chosen_saver(), (before, "0"))


class Reinstall(InstallCase):
    def test_install_twice_replaces_and_leaves_one_entry(self):
        self.install()
        # An older copy: other bytes and another version in the entry.
        self.write_file(INSTALLED, b"MZ an older plovatky.scr")
        self.regkey("string", UNINSTALL_KEY, "DisplayVersion", "0.0.1")
        self.install()
        self.assert_installed()
        self.assertEqual(self.values(UNINSTALL_KEY)["DisplayVersion"], VERSION)
        self.assertEqual(self.chosen_saver(), (INSTALLED, "1"))


class SilentUninstall(InstallCase):
    # name, saver chosen after the install (None: ours stays), uninstaller arguments,
    # expected SCRNSAVE.EXE afterwards, settings key kept
    CASES = [
        ("ours chosen", None, ["/S"], None, True),
        ("another saver chosen meanwhile", OTHER_SAVER, ["/S"], OTHER_SAVER, True),
        ("ours chosen, written in capitals", INSTALLED.upper(), ["/S"], None, True),
        ("purge", None, ["/S", "/PURGE"], None, False),
    ]

    def test_removes_ours_and_nothing_else(self):
        for name, chosen, args, saver_after, settings_kept in self.CASES:
            with self.subTest(name):
                self.fresh()
                self.install()
                self.h.reg("dword", "count", "5")
                self.write_file(OTHER_SAVER, b"MZ another saver")
                self.regkey("string", OTHER_SETTINGS_KEY, "x", "1")
                if chosen:
                    self.choose_saver(chosen)

                self.uninstall(*args)
                self.assertFalse(os.path.exists(self.path(INSTALLED)), "the saver file is still there")
                self.assertIsNone(self.program_dir(), "the program folder or uninstaller is still there")
                self.assertIsNone(self.values(UNINSTALL_KEY), "the Programs and Features entry is still there")
                self.assertEqual(self.entries_named("Plovatky"), [])
                self.assertEqual(self.chosen_saver()[0], saver_after)
                self.assertEqual(self.h.reg_dwords() is not None, settings_kept, "the settings key")
                if settings_kept:
                    self.assertEqual(self.h.reg_dwords().get("count"), 5)
                with open(self.path(OTHER_SAVER), "rb") as f:
                    self.assertEqual(f.read(), b"MZ another saver", "another saver's file was touched")
                self.assertEqual(self.values(OTHER_SETTINGS_KEY), {"x": "1"}, "another saver's settings")


class Interactive(InstallCase):
    def run_pages(self, untick):
        """Clicks through the interactive installer; untick turns the saver checkbox off."""
        setup = self.h.start([self.setup_exe])
        window = self.h.find_window(caption=SETUP_CAPTION, timeout=20)
        self.assertIsNotNone(window, "no installer window")
        self.h.dialog(SETUP_CAPTION, "click", NEXT_BUTTON)

        def options_page():
            page = self.h.find_window(cls="#32770", parent=str(window["hwnd"]), timeout=1)
            if not page:
                return None
            code, lines = self.h.helper("e2e-dialog", "--hwnd", page["hwnd"], "get", CHECKBOX_ID)
            wanted = "text %d %s" % (CHECKBOX_ID, harness.cp1250_hex(CHECKBOX_TEXT))
            return page if code == 0 and wanted in lines else None
        page = poll(options_page, 20, interval=0.2)
        self.assertIsNotNone(page, "no page with the saver checkbox")
        if untick:
            self.h.helper("e2e-dialog", "--hwnd", page["hwnd"], "click", CHECKBOX_ID)

        # Next installs; then the finish page's button, the same control, ends the installer.
        # A click while the button is disabled (during the install) does nothing.
        def next_until_ended():
            if setup.wait(0.5) is not None:
                return True
            self.h.helper("e2e-dialog", "--hwnd", window["hwnd"], "click", NEXT_BUTTON)
            return False
        self.assertTrue(poll(next_until_ended, 90, interval=0.2), "the installer did not finish")
        return setup.wait(1)

    def test_checkbox_decides_the_users_saver(self):
        for name, untick, expected in [("left on", False, (INSTALLED, "1")), ("turned off", True, (None, None))]:
            with self.subTest(name):
                self.fresh()
                self.assertEqual(self.run_pages(untick), EXIT_DONE)
                self.assert_installed()
                self.assertEqual(self.chosen_saver(), expected)

    def test_cancel_changes_nothing(self):
        before = self.snapshot()
        setup = self.h.start([self.setup_exe])
        self.assertIsNotNone(self.h.find_window(caption=SETUP_CAPTION, timeout=20), "no installer window")
        self.h.dialog(SETUP_CAPTION, "click", CANCEL_SETUP_BUTTON)
        code = setup.wait(30)
        self.assertEqual(code, EXIT_CANCELLED)
        self.assertEqual(self.snapshot(), before)


class FailedInstall(InstallCase):
    def older_copy(self):
        """An installed older copy with another saver chosen since."""
        self.install()
        self.write_file(INSTALLED, b"MZ an older plovatky.scr")
        self.regkey("string", UNINSTALL_KEY, "DisplayVersion", "0.0.1")
        self.choose_saver(OTHER_SAVER)

    def read_only(self, windows_path):
        os.chmod(self.path(windows_path), 0o444)

    def test_failure_leaves_nothing_half_written(self):
        cases = [
            ("read-only saver file over an older copy", lambda: (self.older_copy(), self.read_only(INSTALLED))),
            ("read-only uninstaller over an older copy", lambda: (self.older_copy(), self.read_only(UNINSTALLER))),
            ("read-only foreign file in the saver's place", lambda: (self.write_file(INSTALLED, b"MZ foreign"),
                                                                     self.read_only(INSTALLED))),
            ("program folder taken by a file", lambda: self.write_file(PROGRAM_DIR, b"not a folder")),
            # The last step fails: everything before it is undone.
            ("saver choice not writable, fresh", lambda: self.regkey("lock", DESKTOP_KEY)),
            ("saver choice not writable over an older copy", lambda: (self.older_copy(),
                                                                      self.regkey("lock", DESKTOP_KEY))),
        ]
        for name, prepare in cases:
            with self.subTest(name):
                self.fresh()
                prepare()
                before = self.snapshot()
                self.assertEqual(self.setup("/S"), EXIT_FAILED)
                self.assertEqual(self.snapshot(), before)
