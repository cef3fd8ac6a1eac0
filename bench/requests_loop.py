#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The usual peer for translation requests: python3-requests posting the
same form COUNT times, each with a session (and so a connection) of its own,
verified against the same CA as the program.

  requests_loop.py URL CA FORM REPLY COUNT

Checks each reply against the bytes of REPLY and prints its figures as one
line of JSON.
"""
import json
import statistics
import sys
import time

import requests

WARM_UP = 5
HEADERS = {
    "Content-Type": "application/x-www-form-urlencoded",
    "X-Rapidapi-Key": "",
    "Connection": "close",
}


def main():
    url, ca, form_path, reply_path, count = sys.argv[1:6]
    form = open(form_path, "rb").read()
    expected = open(reply_path, "rb").read()
    seconds = []
    for i in range(-WARM_UP, int(count)):
        start = time.perf_counter()
        reply = requests.post(url, data=form, headers=HEADERS, verify=ca)
        body = reply.content
        elapsed = time.perf_counter() - start
        if reply.status_code != 200 or body != expected:
            sys.exit("benchmark failed: a reply was not the server's")
        if i >= 0:
            seconds.append(elapsed)
    print(json.dumps({"total_s": sum(seconds), "median_ms": statistics.median(seconds) * 1000,
                      "count": len(seconds)}))


if __name__ == "__main__":
    main()
