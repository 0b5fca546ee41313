#!/usr/bin/python3
"""Prints the role and name of every accessible object of the running program whose
application name is given (one "role<TAB>name" line each), read through AT-SPI."""
import sys

import pyatspi


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    try:
        print(f"{node.getRoleName()}\t{node.name}", flush=False)
        for child in node:
            walk(child, depth + 1)
    except Exception as error:  # an object that went away while we read it
        print(f"# {error}", file=sys.stderr)


def main():
    wanted = sys.argv[1].lower()
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name.lower() == wanted:
            walk(app)
            sys.stdout.flush()
            return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
