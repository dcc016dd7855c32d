# SPDX-License-Identifier: GPL-2.0-or-later
"""A minimal screen reader for the tests: it reads the accessibility bus the
way a real one does.

  screenreader.py tree APPNAME    waits until the application has a window and
                                  prints its tree, one object per line:
                                  depth, role, name, description, states,
                                  x, y, width, height (tab separated)
  screenreader.py listen          prints "ready", then one line per object
                                  that gains the focus ("focus", role, name,
                                  description, the process id of its
                                  application) and one per object whose
                                  description changes ("description", the same)
"""
import sys
import time

import pyatspi
from gi.repository import GLib


def fields(*values):
    return "\t".join(str(v).replace("\t", " ").replace("\n", " ") for v in values)


def find_application(name, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name and app.childCount > 0:
                return app
        time.sleep(0.1)
    return None


def role(acc):
    """The object's role by the name pyatspi gives its number ("push button"
    for ROLE_PUSH_BUTTON): the display name a screen reader speaks, and even
    the library's own name of the constant, change between AT-SPI releases
    (2.56 calls a push button "button"); the number and pyatspi's name stay."""
    return str(pyatspi.Role(int(acc.getRole()))).removeprefix("ROLE_").lower().replace("_", " ")


def walk(acc, depth, out):
    states = sorted(pyatspi.stateToString(s) for s in acc.getState().getStates())
    try:
        box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        extents = (box.x, box.y, box.width, box.height)
    except NotImplementedError:
        extents = (0, 0, 0, 0)
    out.append(fields(depth, role(acc), acc.name, acc.description, ",".join(states), *extents))
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, out)


def tree(name):
    app = find_application(name, 20)
    if app is None:
        print("no application " + name, file=sys.stderr)
        return 1
    out = []
    walk(app, 0, out)
    print("\n".join(out), flush=True)
    return 0


def listen():
    def report(kind, source):
        # An object that went before its event was read (a cell of a grid
        # made again at once) has nothing left to say.
        try:
            line = fields(kind, role(source), source.name, source.description, source.get_process_id())
        except GLib.Error:
            return
        print(line, flush=True)

    def focused(event):
        if event.detail1 == 1:
            report("focus", event.source)

    def described(event):
        report("description", event.source)

    pyatspi.Registry.registerEventListener(focused, "object:state-changed:focused")
    pyatspi.Registry.registerEventListener(described, "object:property-change:accessible-description")
    print("ready", flush=True)
    pyatspi.Registry.start()
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "tree":
        sys.exit(tree(sys.argv[2]))
    if len(sys.argv) == 2 and sys.argv[1] == "listen":
        sys.exit(listen())
    print(__doc__, file=sys.stderr)
    sys.exit(2)
