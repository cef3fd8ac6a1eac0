#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The translation service as the request benchmarks see it: an HTTPS
server on 127.0.0.1 that answers every POST at once, one request per
connection, so that the clients' own cost is what the figures show.

POST /small and POST /large are answered 200 with the bytes of --small and
--large as "text/plain; charset=utf-8". The first body received on each path
is kept in DIR/small.form and DIR/large.form (--forms DIR), so that the
other clients post exactly the program's bytes. GET /stats answers, as JSON,
the requests served, the server's own processor time and the TLS versions
and ciphers negotiated since the last /stats.

--tickets sets how many TLS 1.3 session tickets follow each handshake: two
by default, as most servers send; with none, the server sends nothing
between the handshake and its answer.

It serves one connection after the other: the clients are sequential, and
a thread per connection would only add to each request. It prints
"PORT <n>" once it listens.
"""
import argparse
import json
import os
import socket
import ssl
import sys
import time

MAX_HEAD = 1 << 16


def read_request(conn):
    """The request line, the headers as a dict of lower-case names, and the
    body; None when the client went away first."""
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(65536)
        if not chunk or len(data) > MAX_HEAD:
            return None
        data += chunk
    head, _, rest = data.partition(b"\r\n\r\n")
    lines = head.split(b"\r\n")
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(b":")
        headers[name.strip().lower()] = value.strip()
    length = int(headers.get(b"content-length", b"0"))
    if len(rest) < length and headers.get(b"expect", b"").lower() == b"100-continue":
        conn.sendall(b"HTTP/1.1 100 Continue\r\n\r\n")
    body = bytearray(length)
    view = memoryview(body)
    got = min(len(rest), length)
    view[:got] = rest[:got]
    while got < length:
        n = conn.recv_into(view[got:], length - got)
        if n == 0:
            return None
        got += n
    return lines[0], headers, body


def answer(conn, status, content_type, body):
    head = ("HTTP/1.1 %d %s\r\nContent-Type: %s\r\nContent-Length: %d\r\n"
            "Connection: close\r\n\r\n" % (status, "OK" if status == 200 else "Not Found",
                                           content_type, len(body))).encode("latin-1")
    if len(body) < 65536:
        conn.sendall(head + body)
    else:
        conn.sendall(head)
        conn.sendall(body)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--small", required=True)
    parser.add_argument("--large", required=True)
    parser.add_argument("--forms", required=True)
    parser.add_argument("--tickets", type=int, default=2,
                        help="TLS 1.3 session tickets sent after each handshake")
    args = parser.parse_args()
    replies = {b"/small": open(args.small, "rb").read(), b"/large": open(args.large, "rb").read()}
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(args.cert, args.key)
    context.num_tickets = args.tickets

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(64)
    print("PORT %d" % listener.getsockname()[1], flush=True)

    served, protocols = 0, {}
    cpu_start = time.process_time()
    while True:
        raw, _ = listener.accept()
        raw.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        conn = raw
        try:
            conn = context.wrap_socket(raw, server_side=True)
            request = read_request(conn)
            if request is None:
                continue
            line, _, body = request
            method, target = line.split(b" ")[:2]
            path = target.split(b"?")[0]
            if method == b"GET" and path == b"/stats":
                now = time.process_time()
                stats = {"requests": served, "cpu_seconds": now - cpu_start,
                         "protocols": protocols}
                answer(conn, 200, "application/json", json.dumps(stats).encode())
                served, protocols, cpu_start = 0, {}, time.process_time()
                continue
            if method != b"POST" or path not in replies:
                answer(conn, 404, "text/plain", b"")
                continue
            kept = os.path.join(args.forms, path[1:].decode() + ".form")
            if not os.path.exists(kept):
                with open(kept, "wb") as file:
                    file.write(body)
            answer(conn, 200, "text/plain; charset=utf-8", replies[path])
            served += 1
            protocol = "%s %s" % (conn.version(), conn.cipher()[0])
            protocols[protocol] = protocols.get(protocol, 0) + 1
        except (OSError, ssl.SSLError) as error:
            print("bench_server: %s" % error, file=sys.stderr, flush=True)
        finally:
            conn.close()


if __name__ == "__main__":
    main()
