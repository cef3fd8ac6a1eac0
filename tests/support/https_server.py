#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A scripted HTTP(S) server for the tests, on 127.0.0.1 at a port the
system picks, which it prints as "PORT <n>" once it listens.

Each request is answered from a JSON script keyed by path (the query left
out); a path not in it gets 404. A key "PATH#N" answers the Nth request to
PATH (from 1) in place of PATH's own route, so that one address can answer
requests in turn. A route holds, all optional:
  status (200), reason, headers ([[name, value], ...]), body (base64),
  coding ("gzip", "deflate" or "raw-deflate": the body is compressed and a
  Content-Encoding header added), delay (seconds before answering),
  hang (true: never answer, hold the connection until the client drops it),
  drop (true: close the connection without answering),
  raw (base64: these bytes, sent as they are, are the whole response),
  drip (seconds: the body goes one byte at a time, this long apart),
  bomb (a number of bytes: the body is that many zero bytes, gzip-coded and
  streamed until the connection closes, a thousandth of it on the wire),
  gather (a number: no answer until the server has received that many
  requests in all, on any path; after a minute without, the connection is
  closed unanswered, so that an answer proves the requests came side by side),
  echo (true: the body is "[" + the form's field sTarget + "] " + its field
  s, in UTF-8, a translation that can be told from its French).
"{port}" in a header value stands for the server's own port.
Content-Length and "Connection: close" are added unless the route sets them;
every connection carries one request.

The exact bytes of each request (request line, headers and body) are
appended to the record file as one JSON line
{"raw": base64, "reads": n, "in_flight": m},
where "reads" counts the reads that took the request in: in the TLS modes,
one for each TLS record, and "in_flight" the requests received whole and not
answered yet once this one had come, this one included.

Modes: "plain" (no TLS), "tls" (TLS 1.2 or later), "tls11" (TLS 1.1 only,
which OpenSSL 3 serves only at security level 0), "tls13-quiet" (TLS 1.3
sending no session tickets: nothing comes from the server between the
handshake and the answer).
"""
import argparse
import base64
import gzip
import json
import socket
import ssl
import struct
import sys
import threading
import time
import urllib.parse
import warnings
import zlib

MAX_HEAD = 1 << 20


def read_request(conn):
    """The request's bytes, and the reads that took them in; None when the
    connection ends first."""
    data = b""
    reads = 0
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(65536)
        reads += 1
        if not chunk:
            return None
        data += chunk
        if len(data) > MAX_HEAD:
            return None
    head, _, rest = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip())
    body = rest
    while len(body) < length:
        chunk = conn.recv(min(1 << 20, length - len(body)))
        reads += 1
        if not chunk:
            return None
        body += chunk
    return head + b"\r\n\r\n" + body, reads


def compress(body, coding):
    if coding == "gzip":
        return gzip.compress(body)
    if coding == "deflate":
        return zlib.compress(body)
    if coding == "raw-deflate":
        packer = zlib.compressobj(wbits=-15)
        return packer.compress(body) + packer.flush()
    raise ValueError(coding)


BOMB_BLOCK = 1 << 20


def send_bomb(conn, size):
    """Streams `size` zero bytes (whole MiB) gzip-coded. After a full flush
    the coder starts afresh, so every MiB after the first codes to the same
    bytes: the server holds one MiB, whatever the size."""
    blocks = max(1, size // BOMB_BLOCK)
    zeros = bytes(BOMB_BLOCK)
    coder = zlib.compressobj(9, zlib.DEFLATED, 31)
    first = coder.compress(zeros) + coder.flush(zlib.Z_FULL_FLUSH)
    repeated = coder.compress(zeros) + coder.flush(zlib.Z_FULL_FLUSH)
    conn.sendall(first)
    for _ in range(blocks - 1):
        conn.sendall(repeated)
    crc = 0
    for _ in range(blocks):
        crc = zlib.crc32(zeros, crc)
    # An empty last block, then the gzip trailer.
    conn.sendall(b"\x03\x00" + struct.pack("<II", crc, (blocks * BOMB_BLOCK) & 0xFFFFFFFF))


def head_of(status, reason, headers):
    head = "HTTP/1.1 %d %s\r\n" % (status, reason)
    return (head + "".join("%s: %s\r\n" % h for h in headers) + "\r\n").encode("latin-1")


def echoed(raw):
    """The marked text of an echo route's answer to the request `raw`."""
    form = urllib.parse.parse_qs(raw.partition(b"\r\n\r\n")[2].decode("ascii"))
    return ("[%s] %s" % (form["sTarget"][0], form["s"][0])).encode("utf-8")


def respond(conn, route, port, raw):
    status = route.get("status", 200)
    reason = route.get("reason", "Scripted")
    headers = [(name, value.replace("{port}", str(port))) for name, value in route.get("headers", [])]
    if "raw" in route:
        conn.sendall(base64.b64decode(route["raw"]))
        return
    body = echoed(raw) if route.get("echo") else base64.b64decode(route.get("body", ""))
    if route.get("bomb"):
        headers += [("Content-Encoding", "gzip"), ("Connection", "close")]
        conn.sendall(head_of(status, reason, headers))
        send_bomb(conn, route["bomb"])
        return
    coding = route.get("coding")
    if coding:
        body = compress(body, coding)
        headers.append(("Content-Encoding", "deflate" if "deflate" in coding else coding))
    names = {name.lower() for name, _ in headers}
    if "content-length" not in names:
        headers.append(("Content-Length", str(len(body))))
    if "connection" not in names:
        headers.append(("Connection", "close"))
    head = head_of(status, reason, headers)
    if route.get("drip"):
        conn.sendall(head)
        for i in range(len(body)):
            time.sleep(route["drip"])
            conn.sendall(body[i:i + 1])
        return
    conn.sendall(head + body)


class Server:
    def __init__(self, args):
        self.script = json.load(open(args.script))["routes"]
        self.counts = {}  # requests received by path
        self.record = open(args.record, "a")
        self.lock = threading.Lock()
        self.arrived = threading.Condition(self.lock)
        self.total = 0  # requests received on every path
        self.in_flight = 0  # requests received and not answered yet
        self.context = None
        self.port = 0
        if args.mode != "plain":
            with warnings.catch_warnings():
                warnings.simplefilter("ignore", DeprecationWarning)
                self.context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
                if args.mode == "tls11":
                    self.context.minimum_version = ssl.TLSVersion.TLSv1_1
                    self.context.maximum_version = ssl.TLSVersion.TLSv1_1
                    self.context.set_ciphers("DEFAULT:@SECLEVEL=0")
                elif args.mode == "tls13-quiet":
                    self.context.minimum_version = ssl.TLSVersion.TLSv1_3
                    # OP_NO_TICKET alone would still send stateful tickets
                    # under TLS 1.3; no tickets at all takes num_tickets.
                    self.context.options |= ssl.OP_NO_TICKET
                    self.context.num_tickets = 0
                else:
                    self.context.minimum_version = ssl.TLSVersion.TLSv1_2
            self.context.load_cert_chain(args.cert, args.key)

    def serve(self, conn):
        held = False  # whether this request counts among those in flight
        try:
            if self.context:
                conn = self.context.wrap_socket(conn, server_side=True)
            request = read_request(conn)
            if request is None:
                return
            raw, reads = request
            with self.lock:
                self.in_flight += 1
                held = True
                self.record.write(json.dumps({"raw": base64.b64encode(raw).decode(),
                                              "reads": reads, "in_flight": self.in_flight}) + "\n")
                self.record.flush()
            target = raw.split(b" ", 2)[1].decode("latin-1")
            path = target.split("?", 1)[0]
            with self.lock:
                self.counts[path] = self.counts.get(path, 0) + 1
                turn = self.counts[path]
                self.total += 1
                self.arrived.notify_all()
            route = self.script.get(f"{path}#{turn}", self.script.get(path))
            if route is None:
                route = {"status": 404}
            if route.get("drop"):
                return
            if route.get("hang"):
                while conn.recv(65536):
                    pass
                return
            if route.get("gather"):
                with self.arrived:
                    if not self.arrived.wait_for(lambda: self.total >= route["gather"], 60):
                        return
            time.sleep(route.get("delay", 0))
            # No longer in flight before the client can hear the answer and
            # send its next request.
            with self.lock:
                self.in_flight -= 1
                held = False
            respond(conn, route, self.port, raw)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client went away, as some tests have it do
        except (OSError, ssl.SSLError) as error:
            print("https_server: %s" % error, file=sys.stderr, flush=True)
        finally:
            if held:
                with self.lock:
                    self.in_flight -= 1
            conn.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", choices=["plain", "tls", "tls11", "tls13-quiet"], default="tls")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--script", required=True)
    parser.add_argument("--record", required=True)
    args = parser.parse_args()
    server = Server(args)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(64)
    server.port = listener.getsockname()[1]
    print("PORT %d" % server.port, flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=server.serve, args=(conn,), daemon=True).start()


if __name__ == "__main__":
    main()
