#!/usr/bin/python3
"""The real program in one language, read through the accessibility bus and
driven with the keyboard alone (xdotool keys, no pointer event):
  - the main window's menus and the captions of the time's-up and block pages
    are in the language;
  - in every window, each button, check box, field and list has a name;
  - each parent's window opens from its menu key, takes a change, saves it and
    closes, by keys alone.
Run under dbus-run-session, on a display:  languages.py PROGRAM LANGUAGE
The environment holds the locale (LANG, LC_MESSAGES, LANGUAGE, LOCPATH)."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

from texts import TEXTS

program, language = sys.argv[1], sys.argv[2]
T = TEXTS[language]
SUFFIX = " - Pipwander"
NAMED_ROLES = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
               pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SPIN_BUTTON,
               pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE,
               pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU, pyatspi.ROLE_LINK}
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message, flush=True)
    return condition


def wait(condition, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            value = condition()
        except Exception:  # the tree changes while it is read
            value = None
        if value:
            return value
        time.sleep(0.2)
    return None


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.strip()


def visible_window(title):
    found = xdotool("search", "--onlyvisible", "--name", "^" + re.escape(title) + "$").split()
    return found[0] if found else None


def keys(window, *pressed):
    """Presses keys in the window. Without a window manager nobody gives the
    new window the keyboard: it is given, as a window manager would, and no
    pointer moves."""
    xdotool("windowfocus", "--sync", window)
    time.sleep(0.3)
    xdotool("key", "--delay", "80", *pressed)
    time.sleep(0.4)


def type_text(window, text):
    xdotool("windowfocus", "--sync", window)
    xdotool("type", "--delay", "40", text)
    time.sleep(0.3)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == "tovia-skyquill":
            return app
    return None


def frame(title):
    app = application()
    if not app:
        return None
    for window in app:
        if window is not None and window.name == title and window.getState().contains(pyatspi.STATE_SHOWING):
            return window
    return None


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def focused():
    app = application()
    for node in descendants(app) if app else []:
        if node.getState().contains(pyatspi.STATE_FOCUSED) and node.getRole() != pyatspi.ROLE_FRAME:
            return node
    return None


def tab_to(window, role, name, most=30):
    """Tabs through the window until the control of that role and name has the keyboard."""
    for _ in range(most):
        now = focused()
        if now is not None and now.getRole() == role and now.name == name:
            return True
        keys(window, "Tab")
    return check(False, f"Tab never reaches the control named {name!r}")


def unnamed_controls(window):
    missing = []
    for node in descendants(window):
        state = node.getState()
        if node.getRole() in NAMED_ROLES and state.contains(pyatspi.STATE_SHOWING) and not node.name.strip():
            missing.append(node.getRoleName())
    return missing


def check_names(title):
    window = wait(lambda: frame(title))
    if check(window is not None, f"no window {title!r} in the accessibility tree"):
        check(not unnamed_controls(window), f"controls without a name in {title!r}: {unnamed_controls(window)}")
    return window


def settings_value(home, key):
    path = os.path.join(home, ".config", "Tovia Skyquill", "settings.ini")
    try:
        for line in open(path, encoding="utf-8"):
            if line.startswith(key + "="):
                return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return None


class Program:
    def __init__(self, settings):
        self.home = tempfile.mkdtemp(prefix="skyquill-access-")
        os.makedirs(os.path.join(self.home, ".config", "Tovia Skyquill"))
        with open(os.path.join(self.home, ".config", "Tovia Skyquill", "settings.ini"), "w") as file:
            file.write("[Settings]\n" + "".join(f"{key}={value}\n" for key, value in settings.items()))
        environment = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=self.home + "/.config",
                           XDG_DATA_HOME=self.home + "/.local/share", XDG_CACHE_HOME=self.home + "/.cache",
                           GTK_MODULES="gail:atk-bridge", NO_AT_BRIDGE="0")
        self.process = subprocess.Popen([program], env=environment, stderr=subprocess.DEVNULL)

    def close(self):
        self.process.kill()
        self.process.wait()
        shutil.rmtree(self.home, ignore_errors=True)


def password(window_title, typed=""):
    """Answers the password prompt that a parent's command shows."""
    prompt = wait(lambda: visible_window(T["password prompt"]), 10)
    if check(prompt is not None, f"no password prompt {T['password prompt']!r} for {window_title!r}"):
        if typed:
            type_text(prompt, typed)
        keys(prompt, "Return")


def main_window_and_parents():
    running = Program({"DefaultPage": "about:blank", "LinkName1": "Owls", "Link1": "http://127.0.0.1:9/"})
    try:
        main_title = wait(lambda: next((w.name for w in application() or [] if w and w.name.endswith(SUFFIX)), None), 40)
        check(main_title is not None, "the main window has no caption with the maker's name")
        main = frame(main_title) if main_title else None
        if main is None:
            return
        # The menus in the language.
        bar = next((node for node in descendants(main) if node.getRole() == pyatspi.ROLE_MENU_BAR), None)
        menus = [menu.name for menu in bar] if bar else []
        check(menus == T["menus"], f"menus {menus} are not {T['menus']}")
        items = [item.name for item in bar[0] if item.getRole() == pyatspi.ROLE_MENU_ITEM] if bar else []
        check(items == T["file menu"], f"the File menu holds {items}, not {T['file menu']}")
        # The quick link's tile is a named button.
        buttons = [node.name for node in descendants(main) if node.getRole() == pyatspi.ROLE_PUSH_BUTTON]
        check("Owls" in buttons, f"no quick-link button named 'Owls' among {buttons}")
        check(not unnamed_controls(main), f"unnamed controls in the main window: {unnamed_controls(main)}")
        xmain = visible_window(main_title)

        # Parental Controls: a password set by keys alone; Save is the default button.
        keys(xmain, "ctrl+p")
        title = T["parental controls"]
        window = check_names(title)
        xwindow = wait(lambda: visible_window(title), 10)
        if window and xwindow:
            tab_to(xwindow, pyatspi.ROLE_PASSWORD_TEXT, T["new password"])
            type_text(xwindow, "owl")
            keys(xwindow, "Tab")
            type_text(xwindow, "owl")
            keys(xwindow, "Return")
            check(wait(lambda: not visible_window(title), 5), "Enter did not save and close Parental Controls")
            check(settings_value(running.home, "Parental"), "no password was saved")
            # Opened again and left with its Cancel button's mnemonic.
            keys(xmain, "ctrl+p")
            xwindow = wait(lambda: visible_window(title), 10)
            keys(xwindow, "alt+" + T["cancel key"])
            check(wait(lambda: not visible_window(title), 5), "the Cancel mnemonic did not close Parental Controls")

        # Settings: the start page changed and saved with Change, then Escape.
        keys(xmain, "ctrl+s")
        password(T["settings"], "owl")
        title = T["settings"]
        window = check_names(title)
        xwindow = wait(lambda: visible_window(title), 10)
        if window and xwindow:
            tab_to(xwindow, pyatspi.ROLE_TEXT, T["start page"])
            keys(xwindow, "ctrl+a")
            type_text(xwindow, "http://127.0.0.1:9/start")
            tab_to(xwindow, pyatspi.ROLE_PUSH_BUTTON, T["change"])
            keys(xwindow, "space")
            check(wait(lambda: settings_value(running.home, "DefaultPage") == "http://127.0.0.1:9/start", 5),
                  "Change did not save the start page")
            keys(xwindow, "Escape")
            check(wait(lambda: not visible_window(title), 5), "Escape did not close Settings")

        # Allowed Sites: the mode turned on with Space, a site added with Enter.
        keys(xmain, "ctrl+l")
        password(T["allowed sites"], "owl")
        title = T["allowed sites"]
        window = check_names(title)
        xwindow = wait(lambda: visible_window(title), 10)
        if window and xwindow:
            tab_to(xwindow, pyatspi.ROLE_CHECK_BOX, T["only allowed"])
            keys(xwindow, "space")
            check(wait(lambda: settings_value(running.home, "OnlyAllowedSites") == "1", 5), "Space did not turn the mode on")
            tab_to(xwindow, pyatspi.ROLE_TEXT, T["site to add"])
            type_text(xwindow, "example.org")
            keys(xwindow, "Return")
            check(wait(lambda: settings_value(running.home, "AllowedSites") == "example.org", 5),
                  "Enter did not add the site")
            keys(xwindow, "Escape")
            check(wait(lambda: not visible_window(title), 5), "Escape did not close Allowed Sites")

        # Time Limits: the same minutes every day, saved by Enter.
        keys(xmain, "ctrl+t")
        password(T["time limits"], "owl")
        title = T["time limits"]
        window = check_names(title)
        xwindow = wait(lambda: visible_window(title), 10)
        if window and xwindow:
            keys(xwindow, "alt+" + T["every day key"])
            tab_to(xwindow, pyatspi.ROLE_TEXT, T["minutes every day"])
            type_text(xwindow, "45")
            keys(xwindow, "Return")
            check(wait(lambda: settings_value(running.home, "DailyMinutes") == "45", 5), "Enter did not save the minutes")
            keys(xwindow, "Escape")
            check(wait(lambda: not visible_window(title), 5), "Escape did not close Time Limits")

        # Activity: one more day kept, with the arrow key.
        keys(xmain, "ctrl+y")
        password(T["activity"], "owl")
        title = T["activity"]
        window = check_names(title)
        xwindow = wait(lambda: visible_window(title), 10)
        if window and xwindow:
            tab_to(xwindow, pyatspi.ROLE_SPIN_BUTTON, T["keep activity"])
            keys(xwindow, "Up")
            check(wait(lambda: settings_value(running.home, "KeepActivityDays") == "31", 5),
                  "the arrow key did not change the days kept")
            keys(xwindow, "Escape")
            check(wait(lambda: not visible_window(title), 5), "Escape did not close Activity")

        # About: named, and Escape closes it.
        keys(xmain, "ctrl+a")
        title = T["about"]
        check_names(title)
        xwindow = wait(lambda: visible_window(title), 10)
        if check(xwindow is not None, f"no About window {title!r}"):
            keys(xwindow, "Escape")
            check(wait(lambda: not visible_window(title), 5), "Escape did not close About")

        # The block page, reached through Browse by keys alone.
        keys(xmain, "ctrl+b")
        password(T["browse"], "owl")
        prompt = wait(lambda: visible_window(T["browse"]), 10)
        if check(prompt is not None, f"no Browse prompt {T['browse']!r}"):
            keys(prompt, "ctrl+a")
            type_text(prompt, "http://blocked.invalid/")
            keys(prompt, "Return")
            check(wait(lambda: visible_window(T["blocked page"] + SUFFIX), 20),
                  f"the block page's caption is not {T['blocked page'] + SUFFIX!r}")
    finally:
        running.close()


def times_up_page():
    running = Program({"DefaultPage": "about:blank", "DailyMinutes": "0"})
    try:
        check(wait(lambda: visible_window(T["times up page"] + SUFFIX), 40),
              f"the time's-up caption is not {T['times up page'] + SUFFIX!r}")
    finally:
        running.close()


def main():
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(1)
        times_up_page()
        main_window_and_parents()
    finally:
        bus.terminate()
        bus.wait()
    print(f"{language}: " + ("all checks passed" if not failures else f"{len(failures)} checks failed"))
    return 1 if failures else 0


sys.exit(main())
