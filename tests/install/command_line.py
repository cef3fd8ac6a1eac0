#!/usr/bin/env python3
"""The program's command line, run with no display: arguments -> exit status
and output. A QApplication made too early would fail for want of the X
server that QT_QPA_PLATFORM=xcb asks for.

Arguments: the program and the project's version."""
import os
import subprocess
import sys

program, version = sys.argv[1], sys.argv[2]
usage = "Usage: tk-translate [-h | -V]\n"
try_help = "Try 'tk-translate --help' for more information.\n"


def usage_error(message):
    """A wrong command line: one line that says what, and where to look."""
    return f"tk-translate: {message}\n{try_help}"


# arguments, exit status, standard output, standard error; a string is the
# whole stream, a tuple lists pieces that it holds.
TABLE = [
    (["--help"], 0, (usage, "-V, --version", "--translate", "Exit status:", "tk-translate(1)"), ""),
    (["-h"], 0, (usage,), ""),
    (["--version"], 0, f"tk-translate {version}\n", ""),
    (["--version", "--help"], 0, f"tk-translate {version}\n", ""),
    (["--translate", "--bogus", "--help"], 0, (usage,), ""),
    (["--bogus"], 2, "", usage_error("unknown argument '--bogus'")),
    (["help"], 2, "", usage_error("unknown argument 'help'")),
    ([""], 2, "", usage_error("unknown argument ''")),
    (["-platform", "offscreen"], 2, "", usage_error("option '-p' goes with --translate")),
    (["--target", "SAR"], 2, "", usage_error("option '--target' goes with --translate")),
    (["--translate", "--target", "gallurese"], 2, "", ("unknown target 'gallurese'", try_help)),
    (["--translate", "--route"], 2, "", usage_error("option '--route' needs a value")),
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
