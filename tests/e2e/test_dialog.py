"""The settings dialog: what OK stores, what Cancel leaves alone, and the refill by a click."""
from harness import (CANCEL_BUTTON, COUNT_FIELD, DIAMETER_FIELD, FIELDS, FLASH_FIELD, OK_BUTTON, SETTINGS_CAPTION,
                     E2eCase, poll)

MONITORS_LIST = 1014
# The monitor list's choices, in the order of the modes they stand for.
MODE_TEXTS = ("Jen hlavní, ostatní černé", "Každý monitor zvlášť", "Přes všechny monitory", "Na všech stejně")

# Texts put into the three fields, and the numbers OK must then store.
TYPED_CASES = [
    ("plain numbers", ("5", "60", "3"), (5, 60, 3)),
    ("beyond the labels' ranges", ("99", "1000", "0"), (99, 1000, 0)),
    ("empty fields", ("", "", ""), (0, 0, 0)),
    ("negative, text and too large", ("-3", "abc", "99999999999"), (-3, 0, 0)),
]

# Ways to leave without storing, tried with and without values stored before.
LEAVE_CASES = [
    ("Cancel button", "cancel"),
    ("Escape key", "escape"),
    ("close box", "sysclose"),
]

STORED_BEFORE = [
    ("no values stored", None),
    ("values stored", (7, 33, 4)),
]

# What the fields and the monitor list show and OK keeps when the dialog opens: count, diameter,
# flash and, where given, the monitor mode. OK always stores a mode, the first one when none was.
OPEN_CASES = [
    ("nothing stored", None, (32, 50, 0, 0)),
    ("values stored", (7, 33, 4), (7, 33, 4, 0)),
    ("odd values stored", (-5, 0, 2147483647), (-5, 0, 2147483647, 0)),
    ("a monitor mode stored", (7, 33, 4, 2), (7, 33, 4, 2)),
    ("a monitor mode out of range stored", (7, 33, 4, 7), (7, 33, 4, 0)),
]

# The mode OK stores when the list was left alone.
UNTOUCHED_MODE = (0,)


def as_stored(numbers):
    return dict(zip(("count", "diameter", "flash", "monitors"), numbers))


class SettingsDialog(E2eCase):
    def open_dialog(self, stored=None):
        if stored is not None:
            commands = []
            for name, number in as_stored(stored).items():
                commands += ["dword", name, number]
            self.h.reg(*commands)
        program = self.h.start_saver(["/c"])
        dialog = self.h.find_window(caption=SETTINGS_CAPTION, timeout=10)
        self.assertIsNotNone(dialog, "no settings dialog")
        return program, dialog

    def field_texts(self):
        texts = self.h.dialog(SETTINGS_CAPTION, "get", COUNT_FIELD, "get", DIAMETER_FIELD, "get", FLASH_FIELD)
        return tuple(texts[f] for f in FIELDS)

    def shown_mode(self):
        """The text the closed monitor list shows, as the mode it stands for (None: another)."""
        text = self.h.dialog(SETTINGS_CAPTION, "get", MONITORS_LIST)[MONITORS_LIST]
        return MODE_TEXTS.index(text) if text in MODE_TEXTS else None

    def assert_fields(self, expected, what):
        """Input reaches the dialog after the helper's own messages, so the texts are polled."""
        poll(lambda: self.field_texts() == expected, 3, 0.1)
        self.assertEqual(self.field_texts(), expected, what)

    def set_fields(self, texts):
        actions = []
        for field, text in zip(FIELDS, texts):
            actions += ["set", field, text]
        self.h.dialog(SETTINGS_CAPTION, *actions)

    def background_point(self):
        """A point of the dialog's own surface: between the OK and Cancel buttons."""
        rects = self.h.dialog(SETTINGS_CAPTION, "rect", OK_BUTTON, "rect", CANCEL_BUTTON)
        ok, cancel = rects[("rect", OK_BUTTON)], rects[("rect", CANCEL_BUTTON)]
        return (ok[2] + cancel[0]) // 2, (ok[1] + ok[3]) // 2

    def test_ok_stores_the_fields_as_numbers(self):
        for name, texts, expected in TYPED_CASES:
            with self.subTest(name):
                self.fresh()
                program, _ = self.open_dialog()
                self.set_fields(texts)
                self.h.dialog(SETTINGS_CAPTION, "click", OK_BUTTON)
                self.assert_exit(program, 1, what="after OK")
                self.assertEqual(self.h.reg_dwords(), as_stored(expected + UNTOUCHED_MODE))
                self.h.end_leftovers()
                self.h.reg("delete")

    def test_ok_stores_what_the_user_typed(self):
        program, _ = self.open_dialog()
        for field, digits in ((COUNT_FIELD, "7"), (DIAMETER_FIELD, "42"), (FLASH_FIELD, "3")):
            rect = self.h.dialog(SETTINGS_CAPTION, "rect", field)[("rect", field)]
            self.h.xdotool("mousemove", (rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2)
            self.h.xdotool("click", "1")
            self.h.xdotool("key", "End", *["BackSpace"] * 12)
            self.h.xdotool("type", "--delay", "30", digits + "x")  # the field takes digits only
        self.assert_fields(("7", "42", "3"), "fields after typing")
        self.h.xdotool("key", "Return")
        self.assert_exit(program, 1, what="after Enter")
        self.assertEqual(self.h.reg_dwords(), as_stored((7, 42, 3) + UNTOUCHED_MODE))

    def test_leaving_without_ok_stores_nothing(self):
        for before_name, stored in STORED_BEFORE:
            for name, how in LEAVE_CASES:
                with self.subTest(stored=before_name, leave=name):
                    self.fresh()
                    program, dialog = self.open_dialog(stored)
                    self.set_fields(("9", "9", "9"))
                    if how == "cancel":
                        self.h.dialog(SETTINGS_CAPTION, "click", CANCEL_BUTTON)
                    elif how == "sysclose":
                        self.h.dialog(SETTINGS_CAPTION, "sysclose")
                    else:
                        x, y = self.background_point()
                        self.h.pointer_over_dialog(x, y)
                        self.h.xdotool("key", "Escape")
                    self.assert_exit(program, 1, what="after %s" % name)
                    self.assertEqual(self.h.reg_dwords(), as_stored(stored) if stored else {})
                    self.h.end_leftovers()
                    self.h.reg("delete")

    def test_opening_and_ok_keeps_the_stored_values(self):
        for name, stored, expected in OPEN_CASES:
            with self.subTest(name):
                self.fresh()
                program, _ = self.open_dialog(stored)
                self.assertEqual(self.field_texts(), tuple(str(n) for n in expected[:3]), "fields on opening")
                self.assertEqual(self.shown_mode(), expected[3], "monitor list on opening")
                self.h.dialog(SETTINGS_CAPTION, "click", OK_BUTTON)
                self.assert_exit(program, 1, what="after OK")
                self.assertEqual(self.h.reg_dwords(), as_stored(expected))
                self.h.end_leftovers()
                self.h.reg("delete")

    def test_click_on_the_background_refills_the_fields_from_the_registry(self):
        program, _ = self.open_dialog((5, 60, 3))
        self.h.reg("dword", "count", 11, "dword", "diameter", 22, "dword", "flash", 33)
        # Every edit notification is a command, and every command loads the settings anew.
        self.set_fields(("1", "2", "3"))
        self.assertEqual(self.field_texts(), ("1", "2", "3"))
        x, y = self.background_point()
        self.h.xdotool("mousemove", x, y)
        self.h.xdotool("click", "1")
        self.assert_fields(("11", "22", "33"), "fields after a click on the background")
        # What was typed since is replaced again by what was last loaded.
        self.h.dialog(SETTINGS_CAPTION, "set", COUNT_FIELD, "5")
        self.assertEqual(self.field_texts(), ("5", "22", "33"))
        self.h.xdotool("click", "1")
        self.assert_fields(("11", "22", "33"), "fields after typing and a second click")
        self.h.dialog(SETTINGS_CAPTION, "click", CANCEL_BUTTON)
        self.assert_exit(program, 1, what="after Cancel")
        self.assertEqual(self.h.reg_dwords(), as_stored((11, 22, 33)))

    def test_the_monitor_list_follows_the_fields_and_ok_stores_the_choice(self):
        """Tab from the last field reaches the list; the keys choose in it; Enter is OK."""
        program, _ = self.open_dialog((7, 33, 4, 1))
        self.assertEqual(self.shown_mode(), 1, "monitor list on opening")
        rect = self.h.dialog(SETTINGS_CAPTION, "rect", FLASH_FIELD)[("rect", FLASH_FIELD)]
        self.h.xdotool("mousemove", (rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2)
        self.h.xdotool("click", "1")
        self.h.xdotool("key", "Tab")
        self.h.xdotool("key", "End")  # the last choice
        poll(lambda: self.shown_mode() == 3, 3, 0.1)
        self.assertEqual(self.shown_mode(), 3, "monitor list after End")
        self.h.xdotool("key", "Up")
        poll(lambda: self.shown_mode() == 2, 3, 0.1)
        self.assertEqual(self.shown_mode(), 2, "monitor list after Up")
        self.assertEqual(self.h.reg_dwords(), as_stored((7, 33, 4, 1)), "nothing stored before OK")
        self.h.xdotool("key", "Return")
        self.assert_exit(program, 1, what="after Enter")
        self.assertEqual(self.h.reg_dwords(), as_stored((7, 33, 4, 2)))

    def test_click_on_the_background_puts_the_stored_mode_back(self):
        program, _ = self.open_dialog((7, 33, 4, 3))
        rect = self.h.dialog(SETTINGS_CAPTION, "rect", FLASH_FIELD)[("rect", FLASH_FIELD)]
        self.h.xdotool("mousemove", (rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2)
        self.h.xdotool("click", "1")
        self.h.xdotool("key", "Tab", "Home")  # the first choice
        poll(lambda: self.shown_mode() == 0, 3, 0.1)
        self.assertEqual(self.shown_mode(), 0, "monitor list after Home")
        x, y = self.background_point()
        self.h.xdotool("mousemove", x, y)
        self.h.xdotool("click", "1")
        poll(lambda: self.shown_mode() == 3, 3, 0.1)
        self.assertEqual(self.shown_mode(), 3, "monitor list after a click on the background")
        self.h.dialog(SETTINGS_CAPTION, "click", CANCEL_BUTTON)
        self.assert_exit(program, 1, what="after Cancel")
        self.assertEqual(self.h.reg_dwords(), as_stored((7, 33, 4, 3)))
