#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints the accessibility tree of the application named on the command line, as a screen reader reads
# it through AT-SPI: one line per object, indented by its depth, "role<TAB>name<TAB>value". Waits a few
# seconds at most for the application to appear on the bus; exits 2 when it does not.
import sys
import time

import pyatspi


def value_of(accessible):
    try:
        value = accessible.queryValue()
        return "%g/%g" % (value.currentValue, value.maximumValue)
    except NotImplementedError:
        return ""


def walk(accessible, depth):
    print("%s%s\t%s\t%s" % ("  " * depth, accessible.getRoleName(), accessible.name, value_of(accessible)))
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            walk(child, depth + 1)


def main():
    wanted = sys.argv[1]
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            application = desktop.getChildAtIndex(index)
            if application is not None and application.name == wanted and application.childCount >= 4:
                walk(application, 0)
                return 0
        time.sleep(0.2)
    return 2


sys.exit(main())
