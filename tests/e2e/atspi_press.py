#!/usr/bin/python3
"""Presses the control of the running program whose role and accessible name are given, or,
with the role "focus", gives the named control the keyboard focus, through AT-SPI.
Usage: atspi_press.py APPLICATION ROLE NAME. Exits with 0 when it was found and acted on.
A press that opens a modal dialog is answered only once the dialog closes; the press has been
delivered by then, so a missing answer counts as done."""
import sys

import pyatspi
from gi.repository import GLib


def act(call):
    try:
        return 0 if call() else 1
    except GLib.GError as error:
        return 0 if "Did not receive a reply" in str(error) else 1


def find(node, role, name, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if node.name == name and (role == "focus" or node.getRoleName() == role):
            return node
        for child in node:
            found = find(child, role, name, depth + 1)
            if found is not None:
                return found
    except Exception:  # an object that went away while we read it
        return None
    return None


def main():
    application, role, name = sys.argv[1].lower(), sys.argv[2], sys.argv[3]
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name.lower() != application:
            continue
        control = find(app, role, name)
        if control is None:
            return 1
        if role == "focus":
            return act(lambda: control.queryComponent().grabFocus())
        actions = control.queryAction()
        pyatspi.setTimeout(3000, 15000)
        for i in range(actions.nActions):
            if actions.getName(i).lower() == "press":
                return act(lambda: actions.doAction(i))
        return act(lambda: actions.nActions > 0 and actions.doAction(0))
    return 1


if __name__ == "__main__":
    sys.exit(main())
