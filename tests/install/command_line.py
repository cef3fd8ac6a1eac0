#!/usr/bin/env python3
"""The program's command line, run with no display: arguments -> exit status
and output. A QApplication made too early would fail for want of the X
server that QT_QPA_PLATFORM=xcb asks for.

Arguments: the program and the project's version."""
import os
import subprocess
import sys

program, version = sys.argv[1], sys.argv[2]
usage = "Usage: tk-translate [--help | --version]\n"

# arguments, exit status, standard output, standard error; a string is the
# whole stream, a tuple lists pieces that it holds.
TABLE = [
    (["--help"], 0, (usage, "--version         show the version and exit",
                     "--translate       translate the FILEs without a window", "the highest status wins",
                     "tk-translate(1)"), ""),
    (["--version"], 0, f"tk-translate {version}\n", ""),
    (["--bogus"], 2, "", ("tk-translate: unknown argument '--bogus'", usage)),
    (["help"], 2, "", ("unknown argument 'help'", usage)),
    ([""], 2, "", ("unknown argument ''", usage)),
    (["--version", "--help"], 2, "", ("one argument at most", usage)),
    (["-platform", "offscreen"], 2, "", ("unknown argument", usage)),
    (["--target", "SAR"], 2, "", ("option '--target' goes with --translate", usage)),
    (["--translate", "--target", "gallurese"], 2, "", ("unknown target 'gallurese'", usage)),
    (["--translate", "--route"], 2, "", ("option '--route' needs a value", usage)),
]

environment = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
environment["QT_QPA_PLATFORM"] = "xcb"


def matches(got, expected):
    if isinstance(expected, str):
        return got == expected
    return all(piece in got for piece in expected)


failures = 0
for arguments, status, out, err in TABLE:
    result = subprocess.run([program, *arguments], capture_output=True, text=True, env=environment,
                            stdin=subprocess.DEVNULL, timeout=30)
    if (result.returncode, matches(result.stdout, out), matches(result.stderr, err)) != (status, True, True):
        failures += 1
        print(f"FAIL {arguments}: exit {result.returncode} (expected {status})\n"
              f"  stdout: {result.stdout!r}\n  stderr: {result.stderr!r}")

# A standard output that cannot take the text is an error, not a silent 0.
with open("/dev/full", "w") as full:
    result = subprocess.run([program, "--version"], stdout=full, env=environment, timeout=30)
    if result.returncode != 1:
        failures += 1
        print(f"FAIL --version into /dev/full: exit {result.returncode} (expected 1)")

print(f"{len(TABLE) + 1} command lines checked, {failures} wrong")
sys.exit(1 if failures else 0)
