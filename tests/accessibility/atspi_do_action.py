#!/usr/bin/env python3
"""Finds a control of a running program on the accessibility bus and operates it, as a screen
reader's user would.

    atspi_do_action.py PID NAME [ACTION...] [--timeout SECONDS] [--list]

Waits for the program with process id PID to show a control named NAME. With --list, prints
every object of the program as "role<TAB>name", one a line, and stops there; otherwise does the
first of the ACTIONs the control offers ("Toggle", "Press", "Click", ...). Exit codes: 0 done;
2 no such control in time (what was found is listed); 3 the control offers none of the actions;
4 pyatspi is missing (the caller skips).
"""
import argparse
import sys
import time

try:
    import pyatspi
except ImportError:  # the caller tells a missing module from a failure by the exit code
    print("pyatspi is missing", file=sys.stderr)
    sys.exit(4)

# Nothing in our windows nests deeper; the bound only stops a tree that loops.
MAX_DEPTH = 40


def walk(accessible, depth=0):
    if accessible is None or depth > MAX_DEPTH:
        return
    yield accessible
    try:
        count = accessible.childCount
    except Exception:  # an object that went away while we looked
        return
    for index in range(count):
        try:
            child = accessible.getChildAtIndex(index)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def application_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        try:
            app = desktop.getChildAtIndex(index)
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def role_and_name(accessible):
    try:
        return "%s\t%s" % (accessible.getRoleName(), accessible.name or "")
    except Exception:
        return "(gone)\t"


def describe(accessible):
    try:
        return "%s %r" % (accessible.getRoleName(), accessible.name)
    except Exception:
        return "(gone)"


def find_control(pid, name, timeout):
    deadline = time.monotonic() + timeout
    seen = []
    while True:
        app = application_of(pid)
        if app is not None:
            seen = []
            for accessible in walk(app):
                seen.append(describe(accessible))
                if accessible.name == name and accessible.getRole() != pyatspi.ROLE_APPLICATION:
                    return accessible, seen
        if time.monotonic() >= deadline:
            return None, seen
        time.sleep(0.1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("pid", type=int)
    parser.add_argument("name")
    parser.add_argument("actions", nargs="*")
    parser.add_argument("--timeout", type=float, default=10.0)
    parser.add_argument("--list", action="store_true")
    arguments = parser.parse_args()

    control, seen = find_control(arguments.pid, arguments.name, arguments.timeout)
    if control is None:
        print("no control named %r; found:\n  %s" % (arguments.name, "\n  ".join(seen) or "(no application)"),
              file=sys.stderr)
        return 2

    if arguments.list:
        for accessible in walk(application_of(arguments.pid)):
            print(role_and_name(accessible))
        return 0

    action = control.queryAction()
    offered = [action.getName(index) for index in range(action.nActions)]
    for wanted in arguments.actions:
        if wanted in offered:
            action.doAction(offered.index(wanted))
            print("%s: %s" % (describe(control), wanted))
            return 0
    print("%s offers only %s" % (describe(control), offered), file=sys.stderr)
    return 3


if __name__ == "__main__":
    sys.exit(main())
