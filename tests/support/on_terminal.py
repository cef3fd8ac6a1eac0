#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs a program on a pseudo-terminal that is its controlling terminal, and
types on it as a user would.

    on_terminal.py PROMPT TYPED SIGNAL PROGRAM [ARGUMENT...]

Once PROMPT shows, TYPED is typed (a Ctrl+C in it sends SIGINT, as on any
terminal), then SIGNAL (TERM, HUP, or empty for none) is sent to the
program. Prints, as JSON: the exit status ("status", negative for a signal
that killed it), all the terminal showed ("shown"), and whether the
terminal's echo is on once the program has ended ("echo"). Gives up after a
minute without the prompt or the end, with the status "timeout"."""

import fcntl
import json
import os
import select
import signal
import subprocess
import sys
import termios
import time

LIMIT_SECONDS = 60


def take_control():
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


def read_some(master, shown, timeout):
    """Whether there was something to read within `timeout` seconds."""
    ready, _, _ = select.select([master], [], [], timeout)
    if ready:
        shown.extend(os.read(master, 4096))
    return bool(ready)


def main():
    prompt, typed, signal_name = (part.encode() for part in sys.argv[1:4])
    command = sys.argv[4:]
    master, slave = os.openpty()
    attributes = termios.tcgetattr(slave)
    attributes[3] |= termios.ECHO | termios.ICANON | termios.ISIG
    termios.tcsetattr(slave, termios.TCSANOW, attributes)
    program = subprocess.Popen(command, stdin=slave, stdout=slave, stderr=slave,
                               start_new_session=True, preexec_fn=take_control)
    shown = bytearray()
    result = {"status": "timeout"}
    deadline = time.monotonic() + LIMIT_SECONDS
    while prompt not in shown and program.poll() is None and time.monotonic() < deadline:
        read_some(master, shown, 0.1)
    if prompt in shown:
        os.write(master, typed)
        if signal_name:
            program.send_signal(getattr(signal, "SIG" + signal_name.decode()))
    while program.poll() is None and time.monotonic() < deadline:
        read_some(master, shown, 0.1)
    if program.poll() is None:
        program.kill()
        program.wait()
    else:
        result["status"] = program.returncode
    while read_some(master, shown, 0):
        pass
    result["shown"] = shown.decode(errors="replace")
    result["echo"] = bool(termios.tcgetattr(slave)[3] & termios.ECHO)
    print(json.dumps(result))


main()
