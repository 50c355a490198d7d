"""The saver's Czech texts and stored names on systems of other code pages: an English (1252) and
a Japanese (932) one, each compared with a Czech (1250) run of the same steps.

Every run has a box of its own (screen, prefix, wineserver); a box's code page comes from the
locale its server and programs start with. What must be equal: the texts the windows hold (read
through the wide API), the dialogs' and the preview caption's pixels, the registry boxes' texts
and the names OK stores, down to the bytes of user.reg.
"""
import contextlib
import os
import subprocess
import time

import private_wine
import screen
import test_two_monitors
from harness import (CANCEL_BUTTON, COUNT_FIELD, DIAMETER_FIELD, FLASH_FIELD, INFO_CAPTION, OK_BUTTON,
                     PREVIEW_CAPTION, REGISTRY_BOX_CAPTION, SETTINGS_CAPTION, START_POINTER, E2eCase,
                     from_utf16_hex, poll, preview_child, utf16_hex, windows_path)

CZECH = ("Czech", "cs_CZ.UTF-8", 1250)
OTHERS = [("English", "en_US.UTF-8", 1252), ("Japanese", "ja_JP.UTF-8", 932)]
MONITORS_LIST = 1014

# The settings dialog's controls in order (the monitor list holds no text of its own, it shows
# its entry), and the monitor list's entries: what a Czech system shows.
SETTINGS_TEXTS = ["OK", "Cancel", "", "", "", "Počet plovatek : 0 - 32", "Průměr plovatky v pixelech",
                  "Záblesky : 0 - délka trvání", "Více monitorů", ""]
MODE_TEXTS = ["Jen hlavní, ostatní černé", "Každý monitor zvlášť", "Přes všechny monitory", "Na všech stejně"]
OPEN_FAILED_TEXT = "Nepovedlo se otevřít/vytvořit klíč"
CLOSE_FAILED_TEXT = "Nepovedlo se uzavřít klíč"

# How user.reg spells the value names: a code unit beyond ASCII as \x and its hex, four digits
# long where a hex digit follows.
USER_REG_NAMES = {"count": '"Po\\x010det"', "diameter": '"Pr\\x16fm\\x11br"', "flash": '"Z\\x00e1blesky"',
                  "monitors": '"Monitory"'}

# The names an ANSI build stored its values under on a code page 1252 system: the code page
# 1250 bytes of the Czech names, read as code page 1252.
ANSI_1252_NAMES = {alias: czech.encode("cp1250").decode("cp1252")
                   for alias, czech in (("count", "Počet"), ("diameter", "Průměr"), ("flash", "Záblesky"))}

DESKTOP_NAME = "e2eloc"
DESKTOP_SIZE = (150, 110)
CAPTION_ROWS = 25  # the caption rests on the preview's bottom edge


def hex_name(name):
    return "hex:" + utf16_hex(name)


class LocaleCase(E2eCase):
    """Runs steps in boxes of their own, one per locale; self.h is the box's harness meanwhile."""

    @contextlib.contextmanager
    def box(self, locale):
        name, lang, code_page = locale
        outer = self.h
        work = os.path.join(outer.work, "locale-%s-%d" % (name, time.monotonic_ns()))
        wine = private_wine.PrivateWine(work, base_env=outer.env)
        wine.start()
        try:
            if lang != wine.env.get("LANG"):
                # The server and the prefix's services again, under the box's own locale.
                quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             timeout=120)
                for argv in (["wineserver", "-k"], ["wineserver", "-w"]):
                    subprocess.run(argv, env=wine.env, **quiet)
                wine.env.update(LANG=lang, LC_ALL=lang)
                subprocess.run(["wineserver", "-p"], env=wine.env, **quiet)
                subprocess.run(["wine", "wineboot"], env=wine.env, **quiet)
            h = test_two_monitors.DisplayHarness(outer.scr, outer.helpers, os.path.join(work, "harness"))
            h.env = wine.env
            self.h = h
            code, lines = h.helper("e2e-system", "codepages")
            self.assertIn("codepages %d" % code_page, " ".join(lines), "the %s box's code page" % name)
            h.pointer_to(*START_POINTER)
            yield wine
        finally:
            self.h.end_leftovers()
            self.h = outer
            wine.stop()

    def each_locale(self, steps):
        """steps(locale) in a box of each locale, the Czech one first: {locale name: result}."""
        results = {}
        for locale in [CZECH] + OTHERS:
            with self.box(locale) as wine:
                results[locale[0]] = steps(wine)
        return results

    def assert_like_czech(self, results, what):
        for name, _, _ in OTHERS:
            with self.subTest(name):
                self.assertEqual(results[name], results[CZECH[0]], "%s under %s" % (what, name))

    # --- steps -----------------------------------------------------------------------

    def steady_crop(self, rect, timeout=5.0):
        """The screen within rect once two shots in a row agree (the window has settled)."""
        last = [None]

        def settled():
            shot = self.h.shot().crop(*rect)
            same = last[0] is not None and shot.data == last[0].data
            last[0] = shot
            return same

        self.assertTrue(poll(settled, timeout, 0.3), "the window at %s never settled" % (rect,))
        return last[0]

    def dialog_look(self, caption):
        """The dialog's caption, its controls' texts and its pixels."""
        self.assertIsNotNone(self.h.find_window(caption=caption, timeout=15), "no dialog %r" % caption)
        rect = self.h.dialog(caption, "rect", 0)[("rect", 0)]
        code, lines = self.h.helper("e2e-dialog", "--title-hex", utf16_hex(caption), "children")
        self.assertEqual(code, 0, lines)
        texts = [from_utf16_hex(l.split()[3] if len(l.split()) > 3 else "") for l in lines if l.startswith("child ")]
        crop = self.steady_crop(rect)
        self.h.save_png(crop, os.path.join(self.h.work, "%s.png" % caption.split()[0]))
        return rect, texts, crop.data

    def settings_dialog_look(self, wine):
        program = self.h.start_saver(["/c"])
        rect, texts, pixels = self.dialog_look(SETTINGS_CAPTION)
        code, lines = self.h.helper("e2e-dialog", "--title-hex", utf16_hex(SETTINGS_CAPTION), "items", MONITORS_LIST)
        items = [from_utf16_hex(l.split()[2] if len(l.split()) > 2 else "") for l in lines if l.startswith("item ")]
        shown = self.h.dialog(SETTINGS_CAPTION, "get", MONITORS_LIST)[MONITORS_LIST]
        self.h.dialog(SETTINGS_CAPTION, "click", CANCEL_BUTTON)
        self.assert_exit(program, 1, timeout=10, what="after Cancel")
        return {"rect": rect, "texts": texts, "items": items, "shown": shown, "pixels": pixels}

    def info_dialog_look(self, wine):
        saver, _ = self.start_fullscreen()
        self.h.xdotool("click", "3")
        rect, texts, pixels = self.dialog_look(INFO_CAPTION)
        # The pointer stands over the dialog since the click: Enter reaches it.
        self.h.xdotool("key", "Return")
        self.assertTrue(self.h.wait_window_gone(caption=INFO_CAPTION, timeout=5), "Enter did not close it")
        self.stop_with_escape(saver)
        return {"rect": rect, "texts": texts, "pixels": pixels}

    def preview_caption_look(self, wine):
        # No bubbles: the caption alone on black, whatever the moment of the shot.
        self.h.reg("delete", "dword", "count", 0)
        hold = os.path.join(self.h.work, "hold-preview")
        host = self.h.start(["explorer", "/desktop=%s,%dx%d" % ((DESKTOP_NAME,) + DESKTOP_SIZE),
                             os.path.join(self.h.helpers, "e2e-preview-host.exe"), "--desktop", "--hold-file",
                             windows_path(hold), "--timeout", "60000", windows_path(self.h.scr)])
        try:
            self.assertTrue(poll(lambda: any(l.startswith("child ") for l in host.lines()), 20),
                            "no preview: %s" % host.output())
            caption = preview_child(host.lines())["caption"]

            def desktop():
                out = subprocess.run(["xdotool", "search", "--name", "^%s" % DESKTOP_NAME], capture_output=True,
                                     text=True, timeout=20, env=self.h.env).stdout.split()
                return out[0] if out else None

            window = poll(desktop, 10)
            self.assertIsNotNone(window, "no virtual desktop window")
            width, height = DESKTOP_SIZE

            def caption_shown():
                shot = screen.take(window, self.h.env)
                region = shot.crop(0, height - CAPTION_ROWS, width, height)
                return region if len(region.points("equal", screen.CAPTION_YELLOW)) > 20 else None

            region = poll(caption_shown, 10, 0.3)
            self.assertIsNotNone(region, "no caption pixels")
            # Settled: the same pixels a moment later.
            time.sleep(0.5)
            again = screen.take(window, self.h.env).crop(0, height - CAPTION_ROWS, width, height)
            self.assertEqual(again.data, region.data, "the caption changes from frame to frame")
            self.h.save_png(region, os.path.join(self.h.work, "preview-caption.png"))
            return {"window caption": caption, "pixels": region.data}
        finally:
            open(hold, "w").close()
            poll(lambda: not host.alive(), 15)

    def registry_box_look(self, wine):
        self.lock()
        program = self.h.start_saver(["/c"])
        box = self.h.find_window(caption=REGISTRY_BOX_CAPTION, timeout=15)
        self.assertIsNotNone(box, "no registry box")
        caption = box["caption"]
        texts = self.registry_boxes(program, close_dialog_with=CANCEL_BUTTON)
        self.assert_exit(program, 1, timeout=10, what="after the boxes")
        self.h.reg("unlock")
        # How many loads the clicks make depends on timing: the first and the last load's pair.
        return {"caption": caption, "first": texts[:2], "last": texts[-2:], "all": sorted(set(texts))}

    def stored_by_ok(self, wine):
        self.h.reg("delete")
        program = self.h.start_saver(["/c"])
        self.assertIsNotNone(self.h.find_window(caption=SETTINGS_CAPTION, timeout=15), "no settings dialog")
        self.h.dialog(SETTINGS_CAPTION, "set", COUNT_FIELD, "5", "set", DIAMETER_FIELD, "20", "set", FLASH_FIELD, "3")
        self.h.dialog(SETTINGS_CAPTION, "click", OK_BUTTON)
        self.assert_exit(program, 1, timeout=10, what="after OK")
        dwords = self.h.reg_dwords()
        return {"values": dwords, "user.reg": self.user_reg_section(wine)}

    def user_reg_section(self, wine):
        """The saver's key as the prefix's user.reg holds it, once the server has written it out."""
        quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        for argv in (["wineserver", "-k"], ["wineserver", "-w"]):
            subprocess.run(argv, env=wine.env, **quiet)
        with open(os.path.join(wine.prefix, "user.reg"), encoding="ascii", errors="replace") as f:
            lines = f.read().splitlines()
        start = next((i for i, l in enumerate(lines) if l.startswith("[ScreenSaver.Plovatky]")), None)
        self.assertIsNotNone(start, "no saver key in user.reg")
        section = []
        for line in lines[start + 1:]:
            if not line.strip():
                break
            if line.startswith('"'):
                section.append(line)
        print("user.reg under %s: %s" % (wine.env["LANG"], section))
        return sorted(section)



class Locales(LocaleCase):
    def test_settings_dialog_texts_and_pixels(self):
        looks = self.each_locale(self.settings_dialog_look)
        czech = looks[CZECH[0]]
        self.assertEqual(czech["texts"], SETTINGS_TEXTS)
        self.assertEqual(czech["items"], MODE_TEXTS)
        self.assertEqual(czech["shown"], MODE_TEXTS[0])
        for part in ("rect", "texts", "items", "shown", "pixels"):
            self.assert_like_czech({n: r[part] for n, r in looks.items()}, "the settings dialog's " + part)

    def test_info_dialog_texts_and_pixels(self):
        looks = self.each_locale(self.info_dialog_look)
        credits = looks[CZECH[0]]["texts"][-1]
        self.assertIn("Česká republika", credits)
        for part in ("rect", "texts", "pixels"):
            self.assert_like_czech({n: r[part] for n, r in looks.items()}, "the info dialog's " + part)

    def test_preview_caption_pixels(self):
        looks = self.each_locale(self.preview_caption_look)
        self.assertEqual(looks[CZECH[0]]["window caption"], PREVIEW_CAPTION)
        for part in ("window caption", "pixels"):
            self.assert_like_czech({n: r[part] for n, r in looks.items()}, "the preview's " + part)

    def test_registry_box_shows_the_czech_text(self):
        looks = self.each_locale(self.registry_box_look)
        pair = [OPEN_FAILED_TEXT, CLOSE_FAILED_TEXT]
        self.assertEqual(looks[CZECH[0]], {"caption": REGISTRY_BOX_CAPTION, "first": pair, "last": pair,
                                           "all": sorted(pair)})
        self.assert_like_czech(looks, "the registry boxes")

    def test_ok_stores_the_values_under_the_czech_names(self):
        looks = self.each_locale(self.stored_by_ok)
        self.assertEqual(looks[CZECH[0]]["values"], {"count": 5, "diameter": 20, "flash": 3, "monitors": 0})
        self.assertEqual(looks[CZECH[0]]["user.reg"],
                         sorted("%s=dword:%08x" % (USER_REG_NAMES[a], v)
                                for a, v in (("count", 5), ("diameter", 20), ("flash", 3), ("monitors", 0))))
        self.assert_like_czech(looks, "what OK stores")

    def test_settings_kept_by_an_ansi_build_on_code_page_1252(self):
        kept = {"count": 5, "diameter": 20, "flash": 0}
        with self.box(OTHERS[0]):
            commands = ["delete"]
            for alias, number in kept.items():
                commands += ["dword", hex_name(ANSI_1252_NAMES[alias]), number]
            self.h.reg(*commands)

            # The full-screen saver starts with them: five bubbles of diameter 20.
            saver, _ = self.start_fullscreen()
            counts, sizes = [], []
            deadline = time.monotonic() + 40
            while time.monotonic() < deadline and (not counts or max(counts) < 5):
                seen = screen.bubbles(self.h.shot())
                counts.append(len(seen))
                sizes += [max(r - l + 1, b - t + 1) for l, t, r, b, _ in seen]
                time.sleep(0.5)
            self.assertEqual(max(counts), 5, "bubble counts seen: %s" % counts)
            self.assertTrue(sizes and max(sizes) <= 22, "bubble sizes seen: %s" % sorted(set(sizes)))
            self.stop_with_escape(saver)

            # The dialog shows them, and OK writes them under the Czech names beside the old ones.
            program = self.h.start_saver(["/c"])
            self.assertIsNotNone(self.h.find_window(caption=SETTINGS_CAPTION, timeout=15), "no settings dialog")
            shown = self.h.dialog(SETTINGS_CAPTION, "get", COUNT_FIELD, "get", DIAMETER_FIELD, "get", FLASH_FIELD)
            self.assertEqual([shown[f] for f in (COUNT_FIELD, DIAMETER_FIELD, FLASH_FIELD)], ["5", "20", "0"])
            self.h.dialog(SETTINGS_CAPTION, "click", OK_BUTTON)
            self.assert_exit(program, 1, timeout=10, what="after OK")
            expected = dict(kept, monitors=0)
            # "Záblesky" is the same in both code pages: only two names differ.
            expected.update({hex_name(ANSI_1252_NAMES[alias]): number for alias, number in kept.items()
                             if alias != "flash"})
            self.assertEqual(ANSI_1252_NAMES["flash"], "Záblesky")
            self.assertEqual(self.h.reg_dwords(), expected)
