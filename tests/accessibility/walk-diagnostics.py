#!/usr/bin/python3
# SPDX-FileCopyrightText: 2027 The DiagnosisPlugin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader finds in the diagnostics window, page by page.

Reads the accessibility tree of the running diagnosis-host over AT-SPI (the bus this
environment names) and prints, for each labelled value of each page, one line:
    page<TAB>caption<TAB>accessible name
With --controls instead, one line "role<TAB>name" for every control of the host's windows;
with --described, one line "role<TAB>name<TAB>description" for every part of the window that
has a description (the signal view's charts).
Each page is made current first, as a user of a screen reader would open it (the page tab's
press action), so that its values are the read ones. Exits 2 when the window is not found.
"""

import sys
import time

import pyatspi


def find(node, predicate, depth=0):
    if node is None or depth > 40:
        return None
    if predicate(node):
        return node
    for child in node:
        found = find(child, predicate, depth + 1)
        if found is not None:
            return found
    return None


def every(node, predicate, out, depth=0):
    if node is None or depth > 40:
        return out
    if predicate(node):
        out.append(node)
    for child in node:
        every(child, predicate, out, depth + 1)
    return out


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def labelled_by(node):
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY and relation.getNTargets() > 0:
            return relation.getTarget(0)
    return None


def values(dialog, page):
    for node in every(dialog, lambda n: n.getRole() == pyatspi.ROLE_LABEL and showing(n), []):
        caption = labelled_by(node)
        if caption is not None:
            print("%s\t%s\t%s" % (page, caption.name, node.name))


CONTROLS = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_COMBO_BOX,
            pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_MENU_ITEM)


def controls(app):
    for node in every(app, lambda n: n.getRole() in CONTROLS, []):
        print("%s\t%s" % (node.getRoleName(), node.name))


def described(window):
    for node in every(window, lambda n: bool(n.description), []):
        print("%s\t%s\t%s" % (node.getRoleName(), node.name, node.description))


# Qt names a plain top-level widget (the signal view) a filler.
WINDOWS = (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME, pyatspi.ROLE_FILLER)


def main():
    title = sys.argv[-1]
    deadline = time.time() + 20
    dialog = None
    while dialog is None and time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == "diagnosis-host":
                dialog = find(app, lambda n: n.getRole() in WINDOWS and n.name == title)
        if dialog is None:
            time.sleep(0.2)
    if dialog is None:
        shown = ["%s %r" % (w.getRoleName(), w.name) for app in pyatspi.Registry.getDesktop(0)
                 if app is not None and app.name == "diagnosis-host" for w in app]
        print("no window titled %r among %s" % (title, ", ".join(shown)), file=sys.stderr)
        return 2
    if "--controls" in sys.argv:
        controls(dialog.getApplication())
        return 0
    if "--described" in sys.argv:
        described(dialog)
        return 0
    tabs = find(dialog, lambda n: n.getRole() == pyatspi.ROLE_PAGE_TAB_LIST)
    if tabs is None:
        values(dialog, "")
        return 0
    for tab in [t for t in tabs if t.getRole() == pyatspi.ROLE_PAGE_TAB]:
        tab.queryAction().doAction(0)
        # The page fills its values when it becomes current.
        time.sleep(0.5)
        values(dialog, tab.name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
