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
# A file of our name where a bare name is looked for before the Windows folder.
NAMESAKE = r"C:\windows\system32\plovatky.scr"
OTHER_FOLDER = r"C:\Jinde\Plovatky"
# Without spaces: wine quotes an argument with one, and NSIS takes /D= unquoted only.
SECOND_FOLDER = r"C:\Jinak\Plovatky"
OTHER_SETTINGS_KEY = r"HKCU\ScreenSaver.Jiny"
SESSION_MANAGER_KEY = r"HKLM\SYSTEM\CurrentControlSet\Control\Session Manager"
PENDING = "PendingFileRenameOperations"
UNINSTALL_CAPTION = "Odinstalace Plovatky"
RUNNING_WORDS = "Spořič obrazovky Plovatky právě běží"
# An open settings dialog holds the saver too: the text names it by its caption.
SETTINGS_DIALOG_WORDS = "jako okno svého nastavení (%s)" % SETTINGS_CAPTION
SETTINGS_QUESTION_WORDS = "Smazat také nastavení spořiče"
IDOK, IDCANCEL, IDRETRY, IDYES, IDNO = 1, 2, 4, 6, 7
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

    def uninstall(self, *args, uninstaller=UNINSTALLER):
        """Runs the uninstaller as Programs and Features does; it hands the work to a copy of
        itself in the temporary folder, so this waits until no program runs in the prefix."""
        self.assertEqual(self.wine.run([uninstaller] + list(args)), 0, "the uninstaller's exit code")
        self.assertTrue(poll(lambda: not self.wine.programs(), 30, interval=0.2), "the uninstaller still runs: %s"
                        % self.wine.programs())

    def regkey(self, *args):
        code, lines = self.h.helper("e2e-regkey", *args)
        self.assertEqual(code, 0, "e2e-regkey %s: %s" % (args, lines))
        return lines

    def values(self, key):
        """None when the key is missing, else {name: text or number}. The helper's answer must
        say which: a line Wine itself printed into the output is no answer (and an empty dict
        read from such output once passed for an empty key)."""
        lines = self.regkey("dump", key)
        markers = [line.split()[0] for line in lines if line.split() and line.split()[0] in ("key", "nokey")]
        self.assertEqual(len(markers), 1, "e2e-regkey dump %s gave no single answer: %s" % (key, lines))
        if markers[0] == "nokey":
            return None
        result = {}
        for line in lines:
            words = line.split()
            if not words or words[0] != "value":
                continue
            name = bytes.fromhex(words[1]).decode("cp1250")
            data = bytes.fromhex(words[4]) if len(words) > 4 else b""
            if words[2] == "REG_DWORD":
                result[name] = int.from_bytes(data, "little")
            elif words[2] == "REG_MULTI_SZ":
                items = data.decode("cp1250").split("\0")
                result[name] = items[:-2] if items[-2:] == ["", ""] else items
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

    def program_dir(self, folder=PROGRAM_DIR):
        directory = self.path(folder)
        if not os.path.exists(directory):
            return None
        if not os.path.isdir(directory):
            return "file " + digest(directory)
        return sorted(os.listdir(directory))

    def folder_contents(self, folder):
        """None, a file's digest, or {name: digest} of the files in the folder."""
        listing = self.program_dir(folder)
        if isinstance(listing, list):
            return {n: digest(os.path.join(self.path(folder), n)) for n in listing}
        return listing

    def snapshot(self):
        """Everything the installer may change, to compare before and after a failed run."""
        files = {}
        for name in self.ours_in_windows_folder():
            files[name] = digest(os.path.join(self.path("C:\\windows"), name))
        return {
            "windows folder": files,
            "program folder": self.folder_contents(PROGRAM_DIR),
            "other program folders": {f: self.folder_contents(f) for f in (OTHER_FOLDER, SECOND_FOLDER)},
            "entry": self.values(UNINSTALL_KEY),
            "entries": sorted(self.subkeys(UNINSTALL_ROOT)),
            "saver": self.chosen_saver(),
        }

    def write_file(self, windows_path, data):
        path = self.path(windows_path)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    def assert_installed(self, folder=PROGRAM_DIR):
        """Installed whole: the built saver, the uninstaller alone in the folder, and the one
        entry naming that folder."""
        with open(self.path(INSTALLED), "rb") as f:
            self.assertTrue(f.read() == self.built, "%s is not the built plovatky.scr" % INSTALLED)
        self.assertEqual(self.ours_in_windows_folder(), ["plovatky.scr"])
        self.assertEqual(self.program_dir(folder), ["uninstall.exe"], "the program folder %s" % folder)
        self.assertEqual(self.entries_named("Plovatky"), ["Plovatky"], "Programs and Features entries")
        entry = self.values(UNINSTALL_KEY)
        self.assertEqual((entry.get("InstallLocation"), entry.get("UninstallString")),
                         (folder, '"%s\\uninstall.exe"' % folder), "the entry's folder")

    def short_name(self, windows_path):
        code, lines = self.h.helper("e2e-system", "shortpath", windows_path.encode("utf-8").hex())
        self.assertEqual(code, 0, "no short name for %s: %s" % (windows_path, lines))
        return bytes.fromhex(lines[-1].split()[1]).decode("utf-8")

    def saver_active(self):
        """SPI_GETSCREENSAVEACTIVE as a program started now sees it."""
        code, lines = self.h.helper("e2e-system", "saveractive")
        self.assertEqual(code, 0, lines)
        return int([l for l in lines if l.startswith("active ")][-1].split()[1])

    def start_listener(self):
        """A window of the running session that waits for the broadcast of the saver's state."""
        listener = self.h.start_helper("e2e-system", "listen", 60000)
        self.assertTrue(poll(lambda: "ready" in listener.lines(), 20), "the listener did not start")
        return listener

    def assert_heard(self, listener):
        # Only the broadcast: a program that runs already keeps the state it read (Wine caches
        # the system parameters per process); the new programs below read the stored one.
        self.assertEqual(listener.wait(60), 0, "the session was not told: %s" % listener.lines())

    def pending(self):
        return (self.values(SESSION_MANAGER_KEY) or {}).get(PENDING, [])

    def msgbox(self, click=None, timeout=20):
        """The message box shown now: {text, default, buttons: {id: label}, rect}."""
        args = ["--timeout", int(timeout * 1000)] + (["--click", click] if click else [])
        code, lines = self.h.helper("e2e-msgbox", *args, timeout=timeout + 20)
        self.assertEqual(code, 0, "no message box (or no button %s): %s" % (click, lines))
        return self.parse_msgbox(lines)

    def msgbox_saying(self, words, timeout):
        """The message box with these words, once it is shown; None at the deadline. The saver's
        settings dialog has static texts of the id a message box's text has, so while it is
        open e2e-msgbox may answer with it until the box is shown above it."""
        def shown():
            code, lines = self.h.helper("e2e-msgbox", "--timeout", "1000")
            box = self.parse_msgbox(lines) if code == 0 else None
            return box if box and words in box.get("text", "") else None
        return poll(shown, timeout, interval=0.3)

    def parse_msgbox(self, lines):
        box = {"buttons": {}}
        for line in lines:
            words = line.split()
            if words[0] == "box":
                info = harness.window_info(line)
                box["rect"], box["hwnd"] = info["rect"], info["hwnd"]
            elif words[0] == "text":
                box["text"] = bytes.fromhex(words[1] if len(words) > 1 else "").decode("utf-8")
            elif words[0] == "default":
                box["default"] = int(words[1])
            elif words[0] == "button":
                box["buttons"][int(words[1])] = bytes.fromhex(words[2] if len(words) > 2 else "").decode("utf-8")
        return box

    def answer(self, box, button):
        """Clicks a button of this very box (e2e-msgbox --click takes the first box it finds)."""
        code, lines = self.h.helper("e2e-dialog", "--hwnd", box["hwnd"], "click", button)
        self.assertEqual(code, 0, "no button %s in the box: %s" % (button, lines))

    def press_enter_on(self, box):
        """Enter as a user presses it, the pointer over the box (keys go to the window under it)."""
        left, top, right, bottom = box["rect"]
        x, y = (left + right) // 2, (top + bottom) // 2
        self.h.xdotool("mousemove", x, y, "sleep", "0.25", "mousemove", x + 1, y, "sleep", "0.25", "key", "Return")

    def uninstallers(self):
        """The uninstaller's processes: the one started and the copy it runs from Temp."""
        return [c for c in self.wine.programs() if "uninstall.exe" in c.lower() or "\\un.exe" in c.lower()
                or "un_" in c.lower()]

    def wait_uninstaller_gone(self, timeout=60):
        self.assertTrue(poll(lambda: not self.uninstallers(), timeout, interval=0.2), "the uninstaller still runs: %s"
                        % self.uninstallers())

    def start_uninstaller(self, argv=None):
        """The interactive uninstaller past its first page; returns its main window."""
        self.h.start(argv or [UNINSTALLER])
        window = self.h.find_window(caption=UNINSTALL_CAPTION, timeout=30)
        self.assertIsNotNone(window, "no uninstaller window titled %r" % UNINSTALL_CAPTION)
        self.h.helper("e2e-dialog", "--hwnd", window["hwnd"], "click", IDOK)
        return window

    def finish_uninstaller(self, window):
        """Closes the uninstaller's last page and waits until it has ended."""
        def closed():
            if not self.uninstallers():
                return True
            self.h.helper("e2e-dialog", "--hwnd", window["hwnd"], "--timeout", "0", "click", IDOK)
            return False
        self.assertTrue(poll(closed, 60, interval=0.5), "the uninstaller did not end: %s" % self.uninstallers())

    def temp_leftovers(self):
        """What the installer's runs left in the user's temporary folder."""
        users = self.path("C:\\users")
        found = []
        for user in os.listdir(users):
            temp = os.path.join(users, user, "Temp")
            if os.path.isdir(temp):
                found += [user + "\\" + name for name in os.listdir(temp)
                          if name.lower().startswith(("~nsu", "ns")) and name.lower().endswith(".tmp")]
        return sorted(found)

    def assert_installed_copy_runs(self):
        """The installed copy in its modes: full screen ends on a key release with 1."""
        self.h.xdotool("mousemove", 500, 400)
        self.h.helper("e2e-cursor", 500, 400)
        saver = self.h.start([INSTALLED, "/s"])
        self.assertIsNotNone(self.h.find_window(cls="ScreenSaver", timeout=15), "no full-screen window")
        self.h.xdotool("key", "Escape")
        self.assert_exit(saver, 1, timeout=10, what="of the installed copy after a key release")

    def start_installed_saver(self, kind="full screen"):
        """The installed copy running full screen, as the preview of the display settings
        (which, unlike the full screen, runs on while another window takes the focus), or as its
        own settings dialog. Returns the function that ends it."""
        if kind == "settings":
            dialog = self.h.start([INSTALLED, "/c"])
            self.assertIsNotNone(self.h.find_window(caption=SETTINGS_CAPTION, timeout=15), "no settings dialog")

            def stop():
                self.h.dialog(SETTINGS_CAPTION, "click", CANCEL_BUTTON)
                self.assert_exit(dialog, 1, timeout=10, what="of the settings dialog")
        elif kind == "preview":
            hold = os.path.join(self.work, "preview-hold")
            if os.path.exists(hold):
                os.unlink(hold)
            host = self.h.start_helper("e2e-preview-host", "--hold-file", harness.windows_path(hold), "--timeout",
                                       "240000", INSTALLED)

            def stop():
                with open(hold, "w"):
                    pass
                self.assertIsNotNone(host.wait(30), "the preview host did not end")
        else:
            self.h.xdotool("mousemove", 500, 400)
            self.h.helper("e2e-cursor", 500, 400)
            saver = self.h.start([INSTALLED, "/s"])
            self.assertIsNotNone(self.h.find_window(cls="ScreenSaver", timeout=15), "no full-screen window")

            def stop():
                self.h.xdotool("key", "Escape")
                self.assert_exit(saver, 1, timeout=10, what="of the running saver")
        self.assertTrue(poll(lambda: not self.h.mutex_free(0), 20, interval=0.2), "the %s does not run" % kind)
        return stop

    def stop_saver(self, stop):
        stop()
        self.assertTrue(self.h.mutex_free(10), "the saver's mutex is still held")

    def hold(self, windows_path):
        """Keeps the file open without delete sharing, as a program running from it does;
        returns the holder, to be ended with kill()."""
        holder = self.h.start([os.path.join(self.h.helpers, "e2e-hold.exe"), windows_path, "240000"])
        self.assertTrue(poll(lambda: "held" in holder.lines(), 20), "e2e-hold: %s" % holder.output())
        return holder

    def restart(self):
        """What a restart does to files: Wine carries out the operations pending at restart."""
        self.assertEqual(self.wine.run(["wineboot", "-r"], timeout=120), 0, "wineboot -r")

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
            "QuietUninstallString": '"%s" /S _?=%s' % (UNINSTALLER, PROGRAM_DIR),
            "Publisher": "Autoři spořiče Plovatky",
            "DisplayVersion": VERSION,
            "EstimatedSize": size_kb,
            "NoModify": 1,
            "NoRepair": 1,
        }
        self.assertEqual({name: entry.get(name) for name in expected}, expected)

        self.assert_installed_copy_runs()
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


class InstallFolder(InstallCase):
    """Installing again goes where the entry says the saver is installed, unless told otherwise."""

    # name, first install's arguments, second install's, where the second one's uninstaller is
    CASES = [
        ("second install without /D", ["/D=" + OTHER_FOLDER], [], OTHER_FOLDER),
        ("second install with its own /D", ["/D=" + OTHER_FOLDER], ["/D=" + SECOND_FOLDER], SECOND_FOLDER),
    ]

    def test_reinstall_keeps_the_entrys_folder(self):
        for name, first, second, folder in self.CASES:
            with self.subTest(name):
                self.fresh()
                self.install(*first)
                self.install(*second)
                uninstaller = folder + r"\uninstall.exe"
                entry = self.values(UNINSTALL_KEY)
                self.assertEqual(entry.get("UninstallString"), '"%s"' % uninstaller)
                self.assertTrue(os.path.exists(self.path(uninstaller)), "%s is missing" % uninstaller)
                if not second:
                    self.assertFalse(os.path.exists(self.path(PROGRAM_DIR)), "%s was made" % PROGRAM_DIR)

                self.assertEqual(self.wine.run([uninstaller, "/S"]), 0, "the uninstaller's exit code")
                self.assertTrue(poll(lambda: not self.wine.programs(), 30, interval=0.2), "the uninstaller still runs")
                self.assertIsNone(self.values(UNINSTALL_KEY), "the Programs and Features entry is still there")
                self.assertFalse(os.path.exists(self.path(INSTALLED)), "the saver file is still there")
                self.assertFalse(os.path.exists(self.path(folder)), "%s is still there" % folder)
                if not second:
                    self.assertFalse(os.path.exists(self.path(PROGRAM_DIR)), "%s is there" % PROGRAM_DIR)


class TwoFolders(InstallCase):
    """Installing into another folder than the entry names moves the install there; an
    uninstaller left in a folder the entry no longer names (as earlier versions of the
    installer left them) removes only itself."""

    FIRST_UNINSTALLER = OTHER_FOLDER + r"\uninstall.exe"
    SECOND_UNINSTALLER = SECOND_FOLDER + r"\uninstall.exe"
    USERS_FILE = OTHER_FOLDER + r"\poznamky.txt"

    def test_second_folder_takes_the_first_ones_uninstaller_away(self):
        # name, a file of the user's in the first folder (None: nothing else is there)
        for name, users_file in [("empty first folder", None),
                                 ("a file of the user's in the first folder", b"moje poznamky")]:
            with self.subTest(name):
                self.fresh()
                self.install("/D=" + OTHER_FOLDER)
                if users_file:
                    self.write_file(self.USERS_FILE, users_file)
                self.install("/D=" + SECOND_FOLDER)
                self.assert_installed(SECOND_FOLDER)
                self.assertEqual(self.chosen_saver(), (INSTALLED, "1"))
                left = {"poznamky.txt": hashlib.sha256(users_file).hexdigest()} if users_file else None
                self.assertEqual(self.folder_contents(OTHER_FOLDER), left, "what is left of the first folder")

                # The install in its new folder uninstalls whole; the user's file stays.
                self.uninstall("/S", uninstaller=self.SECOND_UNINSTALLER)
                self.assertEqual(self.ours_in_windows_folder(), [])
                self.assertIsNone(self.values(UNINSTALL_KEY), "the Programs and Features entry is still there")
                self.assertIsNone(self.program_dir(SECOND_FOLDER), "the second folder is still there")
                self.assertEqual(self.folder_contents(OTHER_FOLDER), left, "what is left of the first folder")

    def test_one_folder_spelled_otherwise_is_one_install(self):
        spelling = OTHER_FOLDER.lower()
        self.install("/D=" + OTHER_FOLDER)
        self.install("/D=" + spelling)
        self.assertEqual(self.program_dir(OTHER_FOLDER), ["uninstall.exe"], "the folder's own uninstaller")
        self.assertEqual(self.values(UNINSTALL_KEY).get("InstallLocation"), spelling)
        # Its uninstaller finds the entry naming its folder: it removes the whole install.
        self.uninstall("/S", uninstaller=self.FIRST_UNINSTALLER)
        self.assertEqual(self.ours_in_windows_folder(), [])
        self.assertIsNone(self.values(UNINSTALL_KEY), "the Programs and Features entry is still there")
        self.assertIsNone(self.program_dir(OTHER_FOLDER), "the folder is still there")

    def test_uninstaller_left_in_the_first_folder_leaves_the_install_alone(self):
        # name, the arguments of the uninstaller left in the first folder
        cases = [
            ("run as the copy in the temporary folder", ["/S"]),
            ("run in place", ["/S", "_?=" + OTHER_FOLDER]),
            ("told to purge the settings", ["/S", "/PURGE"]),
        ]
        for name, args in cases:
            with self.subTest(name):
                self.fresh()
                self.install("/D=" + OTHER_FOLDER)
                with open(self.path(self.FIRST_UNINSTALLER), "rb") as f:
                    left_behind = f.read()
                self.install("/D=" + SECOND_FOLDER)
                # Put back, as earlier versions of the installer left it there.
                self.write_file(self.FIRST_UNINSTALLER, left_behind)
                self.h.reg("dword", "count", "5")
                expected = self.snapshot()
                expected["other program folders"][OTHER_FOLDER] = None

                self.assertEqual(self.wine.run([self.FIRST_UNINSTALLER] + args), EXIT_DONE,
                                 "the left uninstaller's exit code")
                self.assertTrue(poll(lambda: not self.wine.programs(), 30, interval=0.2),
                                "the uninstaller still runs: %s" % self.wine.programs())
                # Run in place, it goes a moment after it has ended.
                self.assertTrue(poll(lambda: self.program_dir(OTHER_FOLDER) is None, 20, interval=0.2),
                                "the first folder is still there: %s" % self.program_dir(OTHER_FOLDER))
                self.assertEqual(self.snapshot(), expected)
                self.assert_installed(SECOND_FOLDER)
                self.assertEqual((self.h.reg_dwords() or {}).get("count"), 5, "the settings")
                self.assertFalse(any("plovatky" in item.lower() for item in self.pending()),
                                 "something of ours waits for a restart: %s" % self.pending())

                # The registered install still uninstalls whole.
                self.uninstall("/S", uninstaller=self.SECOND_UNINSTALLER)
                self.assertEqual(self.ours_in_windows_folder(), [])
                self.assertIsNone(self.values(UNINSTALL_KEY), "the Programs and Features entry is still there")
                self.assertIsNone(self.program_dir(SECOND_FOLDER), "the second folder is still there")


class QuietUninstallCommand(InstallCase):
    """The stored quiet command, run as a package manager runs it: its exit code is the result."""

    def run_stored_quiet_command(self):
        command = self.values(UNINSTALL_KEY)["QuietUninstallString"]
        code, lines = self.h.helper("e2e-system", "run", command.encode("utf-8").hex(), 120000, timeout=150)
        self.assertEqual(code, 0, "the stored command %r did not run: %s" % (command, lines))
        return int([line for line in lines if line.startswith("exit ")][-1].split()[1])

    def test_exit_code_is_the_result(self):
        self.install()
        temp_before = self.temp_leftovers()
        saver = self.start_installed_saver()
        before = self.snapshot()
        self.assertEqual(self.run_stored_quiet_command(), EXIT_FAILED, "while the saver runs")
        self.assertEqual(self.snapshot(), before)
        self.wait_uninstaller_gone()
        self.assertEqual(self.snapshot(), before, "changed after the command returned")
        self.stop_saver(saver)

        self.assertEqual(self.run_stored_quiet_command(), EXIT_DONE)
        # All of it is done when the command returns...
        self.assertEqual(self.ours_in_windows_folder(), [])
        self.assertIsNone(self.values(UNINSTALL_KEY), "the Programs and Features entry is still there")
        self.assertEqual(self.chosen_saver()[0], None)
        self.assertEqual(self.saver_active(), 0, "the screen saver is still on")
        # ...but the uninstaller's own file, which no process can delete while it runs, and
        # its folder: they go a moment after it has ended.
        self.assertTrue(poll(lambda: self.program_dir() is None, 20, interval=0.2),
                        "the program folder is still there: %s" % self.program_dir())
        self.assertTrue(poll(lambda: self.temp_leftovers() == temp_before, 20, interval=0.2),
                        "left in the temporary folder: %s" % self.temp_leftovers())
        self.assertFalse(any("plovatky" in item.lower() for item in self.pending()),
                         "something of ours waits for a restart: %s" % self.pending())


class SilentUninstall(InstallCase):
    # name, saver chosen after the install (a function of the case; None: ours stays),
    # uninstaller arguments, expected SCRNSAVE.EXE afterwards, settings key kept. Four tables,
    # each a case of its own, so that they run side by side.
    CASES = [
        ("ours chosen", None, ["/S"], None, True),
        ("another saver chosen meanwhile", lambda c: OTHER_SAVER, ["/S"], OTHER_SAVER, True),
        ("purge", None, ["/S", "/PURGE"], None, False),
    ]
    OUR_SPELLINGS = [
        ("ours chosen, written in capitals", lambda c: INSTALLED.upper(), ["/S"], None, True),
        ("ours chosen by its 8.3 name", lambda c: c.short_name(INSTALLED), ["/S"], None, True),
        ("ours chosen by its 8.3 name in capitals", lambda c: c.short_name(INSTALLED).upper(), ["/S"], None, True),
        ("ours chosen in quotes", lambda c: '"%s"' % INSTALLED, ["/S"], None, True),
        ("ours chosen with forward slashes", lambda c: INSTALLED.replace("\\", "/"), ["/S"], None, True),
    ]
    OUR_NAMES_FOUND = [
        ("ours chosen by its bare name", lambda c: "plovatky.scr", ["/S"], None, True),
        ("ours chosen by its bare 8.3 name in capitals",
         lambda c: c.short_name(INSTALLED).split("\\")[-1].upper(), ["/S"], None, True),
        ("ours chosen through a . segment", lambda c: r"C:\windows\.\plovatky.scr", ["/S"], None, True),
        ("ours chosen through a .. segment", lambda c: r"C:\windows\system32\..\plovatky.scr", ["/S"], None,
         True),
        ("ours chosen with a trailing space", lambda c: INSTALLED + " ", ["/S"], None, True),
    ]
    OTHER_FILES = [
        ("another saver chosen by its bare name", lambda c: "jiny.scr", ["/S"], "jiny.scr", True),
        ("our name in another folder", lambda c: NAMESAKE, ["/S"], NAMESAKE, True),
        ("our name through .. in another folder", lambda c: r"C:\windows\..\plovatky.scr", ["/S"],
         r"C:\windows\..\plovatky.scr", True),
        # The system finds a bare name in System32 before the Windows folder.
        ("bare name of a namesake found first", lambda c: (c.write_file(NAMESAKE, b"MZ namesake"), "plovatky.scr")[1],
         ["/S"], "plovatky.scr", True),
    ]

    def test_removes_ours_and_nothing_else(self):
        self.check_rows(self.CASES)

    def test_unsets_ours_however_it_is_spelled(self):
        self.check_rows(self.OUR_SPELLINGS)

    def test_unsets_ours_by_a_bare_or_roundabout_name(self):
        self.check_rows(self.OUR_NAMES_FOUND)

    def test_leaves_other_files_chosen(self):
        self.check_rows(self.OTHER_FILES)

    def test_removes_the_uninstaller_that_is_slow_to_end(self):
        # The copy in the temporary folder deletes the uninstaller that started it, which on a
        # loaded machine may not have ended yet. Its file, held here for a few seconds as a
        # program still ending holds its own, must go once it is free, and the folder with it.
        self.fresh()
        self.install()
        holder = self.h.start([os.path.join(self.h.helpers, "e2e-hold.exe"), UNINSTALLER, "6000"])
        self.assertTrue(poll(lambda: "held" in holder.lines(), 20), "e2e-hold: %s" % holder.output())
        self.uninstall("/S")
        self.assertIn("released", holder.lines(), "the uninstall ended while the file was held")
        self.assertIsNone(self.program_dir(), "the program folder or uninstaller is still there")
        self.assertIsNone(self.values(UNINSTALL_KEY), "the Programs and Features entry is still there")

    def check_rows(self, rows):
        for name, chosen, args, saver_after, settings_kept in rows:
            with self.subTest(name):
                self.fresh()
                self.install()
                self.h.reg("dword", "count", "5")
                self.write_file(OTHER_SAVER, b"MZ another saver")
                self.regkey("string", OTHER_SETTINGS_KEY, "x", "1")
                if chosen:
                    spelling = chosen(self)
                    self.choose_saver(spelling)
                    self.assertEqual(self.chosen_saver()[0], spelling)

                self.uninstall(*args)
                self.assertFalse(os.path.exists(self.path(INSTALLED)), "the saver file is still there")
                self.assertIsNone(self.program_dir(), "the program folder or uninstaller is still there")
                self.assertIsNone(self.values(UNINSTALL_KEY), "the Programs and Features entry is still there")
                self.assertEqual(self.entries_named("Plovatky"), [])
                self.assertEqual(self.chosen_saver()[0], saver_after)
                if saver_after is None:
                    self.assertEqual(self.saver_active(), 0, "the screen saver is still on")
                else:
                    self.assertEqual(self.chosen_saver()[1], "1", "another saver's choice was turned off")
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
            wanted = "text %d %s" % (CHECKBOX_ID, harness.utf16_hex(CHECKBOX_TEXT))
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
    def older_copy(self, *args):
        """An installed older copy with another saver chosen since."""
        self.install(*args)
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

    def test_failure_to_leave_the_entrys_folder_changes_nothing(self):
        # Installing into another folder than the entry's takes the uninstaller out of the
        # entry's folder. name, what keeps it there (returns a process to end afterwards)
        first_uninstaller = OTHER_FOLDER + r"\uninstall.exe"
        cases = [
            ("its uninstaller read-only", lambda: self.read_only(first_uninstaller)),
            # Found only at the last step, once everything else is in place.
            ("its uninstaller in use", lambda: self.hold(first_uninstaller)),
        ]
        for name, prepare in cases:
            with self.subTest(name):
                self.fresh()
                self.older_copy("/D=" + OTHER_FOLDER)
                holder = prepare()
                before = self.snapshot()
                self.assertEqual(self.setup("/S", "/D=" + SECOND_FOLDER), EXIT_FAILED)
                self.assertEqual(self.snapshot(), before)
                if holder:
                    holder.kill()


class SessionTold(InstallCase):
    """The running session learns of the saver's new state as from the system's settings page."""

    def test_install_and_uninstall_tell_the_session(self):
        self.choose_saver(None, "0")
        self.assertEqual(self.saver_active(), 0)
        listener = self.start_listener()
        self.install()
        self.assert_heard(listener)
        self.assertEqual(self.saver_active(), 1, "a new program sees the saver off")
        self.assertEqual(self.chosen_saver(), (INSTALLED, "1"))

        listener = self.start_listener()
        self.uninstall("/S")
        self.assert_heard(listener)
        self.assertEqual(self.saver_active(), 0, "a new program sees the saver on")
        self.assertEqual(self.chosen_saver()[0], None)


class SettingsQuestion(InstallCase):
    # name, how the question is answered, settings key kept
    CASES = [
        ("Enter", "enter", True),
        ("Ne", IDNO, True),
        ("Ano", IDYES, False),
    ]

    def test_keeping_the_settings_is_the_default(self):
        for name, answer, kept in self.CASES:
            with self.subTest(name):
                self.fresh()
                self.install()
                self.h.reg("dword", "count", "5")
                window = self.start_uninstaller()
                box = self.msgbox()
                self.assertIn(SETTINGS_QUESTION_WORDS, box["text"])
                self.assertEqual(box["buttons"].get(IDYES), "&Ano")
                self.assertEqual(box["default"], IDNO, "the default button of the settings question")
                if answer == "enter":
                    self.press_enter_on(box)
                else:
                    self.msgbox(click=answer)
                self.finish_uninstaller(window)
                self.assertFalse(os.path.exists(self.path(INSTALLED)), "the saver file is still there")
                self.assertIsNone(self.values(UNINSTALL_KEY), "the Programs and Features entry is still there")
                self.assertEqual(self.h.reg_dwords() is not None, kept, "the settings key")


class WineUninstaller(InstallCase):
    def test_remove_through_wines_programs_list_leaves_nothing(self):
        self.install()
        code, lines = 0, []
        listed = subprocess.run(["wine", "uninstaller", "--list"], env=self.wine.env, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=60).stdout.decode("utf-8", "replace")
        self.assertIn("Plovatky", listed, "Wine's list of programs")
        temp_before = self.temp_leftovers()
        window = self.start_uninstaller(["uninstaller", "--remove", "Plovatky"])
        self.assertEqual(window["caption"], UNINSTALL_CAPTION, "no space after the title")
        box = self.msgbox()
        self.assertIn(SETTINGS_QUESTION_WORDS, box["text"])
        self.press_enter_on(box)
        self.finish_uninstaller(window)

        self.assertEqual(self.ours_in_windows_folder(), [])
        self.assertIsNone(self.program_dir(), "the program folder or uninstaller is still there")
        self.assertIsNone(self.values(UNINSTALL_KEY), "the Programs and Features entry is still there")
        # The copy the uninstaller ran from goes once it has ended.
        self.assertTrue(poll(lambda: self.temp_leftovers() == temp_before, 60, interval=0.5),
                        "left in the temporary folder: %s" % self.temp_leftovers())
        self.assertFalse(any("plovatky" in item.lower() for item in self.pending()),
                         "something of ours waits for a restart: %s" % self.pending())


class SaverRunning(InstallCase):
    """Installing or uninstalling while a copy runs: the user is told, nothing changes, and no
    later restart deletes anything."""

    def install_interactively_until_the_box(self):
        setup = self.h.start([self.setup_exe])
        window = self.h.find_window(caption=SETUP_CAPTION, timeout=20)
        self.assertIsNotNone(window, "no installer window")
        self.h.helper("e2e-dialog", "--hwnd", window["hwnd"], "click", NEXT_BUTTON)  # welcome
        self.assertTrue(poll(lambda: self.h.find_window(cls="#32770", parent=str(window["hwnd"]), timeout=1)
                             and self.h.helper("e2e-dialog", "--hwnd", window["hwnd"], "get", NEXT_BUTTON)[0] == 0,
                             20, interval=0.2))
        def box_shown():
            self.h.helper("e2e-dialog", "--hwnd", window["hwnd"], "--timeout", "0", "click", NEXT_BUTTON)
            return self.msgbox_saying(RUNNING_WORDS, 1)
        self.assertTrue(poll(box_shown, 60, interval=0.3), "no message box while the saver runs")
        return setup, window

    def assert_told_running(self):
        box = self.msgbox_saying(RUNNING_WORDS, 20)
        self.assertIsNotNone(box, "no message box saying %r" % RUNNING_WORDS)
        # Every way it can be running, the settings dialog too.
        self.assertIn("na celé obrazovce", box["text"])
        self.assertIn("jako náhled v nastavení spořiče obrazovky", box["text"])
        self.assertIn(SETTINGS_DIALOG_WORDS, box["text"])
        self.assertEqual(sorted(box["buttons"]), [IDCANCEL, IDRETRY], "Retry and Cancel")
        return box

    def run_cancelled_install(self):
        setup, _ = self.install_interactively_until_the_box()
        self.answer(self.assert_told_running(), IDCANCEL)
        self.assertEqual(setup.wait(60), EXIT_CANCELLED)

    def run_cancelled_uninstall(self):
        window = self.start_uninstaller()
        self.answer(self.assert_told_running(), IDCANCEL)
        self.wait_uninstaller_gone()

    def run_silent_uninstall(self):
        self.assertEqual(self.wine.run([UNINSTALLER, "/S"]), 0, "the uninstaller's exit code")
        self.wait_uninstaller_gone()

    def run_failing_silent_install(self):
        self.assertEqual(self.setup("/S"), EXIT_FAILED)

    def test_nothing_changes_and_a_restart_deletes_nothing(self):
        # name, the running copy, what is tried meanwhile
        self.check_attempts([
            ("silent install over the running copy", "full screen", self.run_failing_silent_install),
            ("silent install over the running preview", "preview", self.run_failing_silent_install),
            ("interactive install, cancelled", "preview", self.run_cancelled_install),
            ("silent uninstall", "full screen", self.run_silent_uninstall),
            ("interactive uninstall, cancelled", "preview", self.run_cancelled_uninstall),
        ])

    def test_an_open_settings_dialog_holds_it_too(self):
        self.check_attempts([
            ("silent install", "settings", self.run_failing_silent_install),
            ("interactive install, cancelled", "settings", self.run_cancelled_install),
            ("silent uninstall", "settings", self.run_silent_uninstall),
            ("interactive uninstall, cancelled", "settings", self.run_cancelled_uninstall),
        ])

    def check_attempts(self, cases):
        for name, kind, attempt in cases:
            with self.subTest(name):
                self.fresh()
                self.install()
                saver = self.start_installed_saver(kind)
                before = self.snapshot()
                attempt()
                self.assertEqual(self.snapshot(), before)
                self.assertFalse(any("plovatky" in item.lower() for item in self.pending()),
                                 "something of ours waits for a restart: %s" % self.pending())
                self.stop_saver(saver)
                self.restart()
                self.assert_installed()
                self.assert_installed_copy_runs()

    def test_retry_after_closing_installs(self):
        self.install()
        self.write_file(INSTALLED, self.built)  # the same bytes, as a copy of this version
        saver = self.start_installed_saver("preview")
        setup, _ = self.install_interactively_until_the_box()
        box = self.assert_told_running()
        self.stop_saver(saver)
        self.answer(box, IDRETRY)
        def next_until_ended():
            if setup.wait(0.5) is not None:
                return True
            window = self.h.find_window(caption=SETUP_CAPTION, timeout=1)
            if window:
                self.h.helper("e2e-dialog", "--hwnd", window["hwnd"], "--timeout", "0", "click", NEXT_BUTTON)
            return False
        self.assertTrue(poll(next_until_ended, 90, interval=0.3), "the installer did not finish")
        self.assertEqual(setup.wait(1), EXIT_DONE)
        self.assert_installed()


class PendingDeletion(InstallCase):
    """An older uninstaller scheduled the saver's deletion for the next restart: installing
    cancels that, and only that."""

    OTHER = r"C:\windows\jiny-docasny.tmp"

    def test_install_cancels_a_pending_deletion_of_its_file(self):
        for name, spelling in [("long name", lambda: INSTALLED), ("8.3 name in capitals",
                                                                   lambda: self.short_name(INSTALLED).upper())]:
            with self.subTest(name):
                self.fresh()
                self.install()
                self.write_file(self.OTHER, b"to be deleted at restart")
                items = ["\\??\\" + spelling(), "", "\\??\\" + self.OTHER, ""]
                self.regkey("multi", SESSION_MANAGER_KEY, PENDING, "|".join(items).encode("cp1250").hex())
                self.assertEqual(self.pending(), items)
                self.install()
                self.assertEqual(self.pending(), items[2:], "the other file's deletion is to stay")
                self.restart()
                self.assertFalse(os.path.exists(self.path(self.OTHER)), "the restart did not carry out the list")
                self.assert_installed()
                self.assert_installed_copy_runs()
