#!/usr/bin/env python3
"""Outside client of the viewer's TCP feature server (standard library only).

  tcp_client.py --viewer PATH        start PATH offscreen with "tcpP <free port>",
                                     run the checks without camera, stop it
  tcp_client.py --port N [--camera]  run the checks against a running viewer;
                                     --camera: a ZKG-130M window is active

Replies carry no line end, so every check reads exactly the bytes it
expects and then sends a sentinel line ("ping" -> "ping;1"): a missing, wrong
or extra byte anywhere fails. Exit code 0 only when every check passed.
"""

import argparse
import os
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

TIMEOUT = 60.0          # seconds for any expected byte on a busy machine
SILENCE = 0.5           # a request that must get no reply
HOST = "127.0.0.1"
SENTINEL = (b"ping\n", b"ping;1")


class Failure(Exception):
    pass


def connect(port):
    s = socket.create_connection((HOST, port), timeout=TIMEOUT)
    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    return s


def read_exact(s, count, what):
    data = b""
    deadline = time.monotonic() + TIMEOUT
    while len(data) < count:
        s.settimeout(max(0.1, deadline - time.monotonic()))
        try:
            chunk = s.recv(count - len(data))
        except socket.timeout:
            raise Failure(f"{what}: timed out after {data!r}")
        if not chunk:
            raise Failure(f"{what}: connection closed after {data!r}")
        data += chunk
    s.settimeout(TIMEOUT)
    return data


def expect(s, expected, what):
    got = read_exact(s, len(expected), what)
    if got != expected:
        raise Failure(f"{what}: expected {expected!r}, got {got!r}")


def in_sync(s, what):
    """Nothing but the sentinel's reply is waiting: no stray bytes before it."""
    s.sendall(SENTINEL[0])
    expect(s, SENTINEL[1], f"{what} (sentinel)")


def exchange(s, request, reply):
    s.sendall(request)
    expect(s, reply, repr(request))
    in_sync(s, repr(request))


def silent(s, request):
    s.sendall(request)
    s.settimeout(SILENCE)
    try:
        data = s.recv(64)
        raise Failure(f"{request!r}: expected no reply, got {data!r}")
    except socket.timeout:
        pass
    finally:
        s.settimeout(TIMEOUT)
    in_sync(s, repr(request))


def no_camera_reply(line):
    parts = line.split(";")
    return (";".join(parts) + ";0;2" if parts[0] == "get" else ";".join(parts) + ";2").encode()


# ---- checks without a camera window ----------------------------------------

# (request, reply); None: no reply.
NO_CAMERA_TABLE = [
    (b"get;Width\n", b"get;Width;0;2"),
    (b"set;Width;640\n", b"set;Width;640;2"),
    (b" get;Width \r\n", b"get;Width;0;2"),
    (b"\n", b";1"),
    (b"hello\n", b"hello;1"),
    (b"a;b;c;d\n", b"a;b;c;d;1"),
    (b"GET;Width\n", None),
    (b"Set;Width;1\n", None),
]


def run_table(port, table):
    with connect(port) as s:
        for request, reply in table:
            if reply is None:
                silent(s, request)
            else:
                exchange(s, request, reply)


def check_basic(port):
    run_table(port, NO_CAMERA_TABLE)


def check_pipelined(port):
    lines = []
    for i in range(50):
        lines.append(f"get;Pipe{i}" if i % 3 else f"set;Pipe{i};{i}")
    with connect(port) as s:
        s.sendall(b"".join(l.encode() + b"\n" for l in lines))
        expect(s, b"".join(no_camera_reply(l) for l in lines), "50 pipelined requests")
        in_sync(s, "pipelined")


def check_over_long(port):
    with connect(port) as s:
        s.sendall(b"x" * 600 + b"\n" + b"get;Width\n")
        expect(s, b";1" + b"get;Width;0;2", "600-byte line, then a request")
        in_sync(s, "600-byte line")
        # A line end as the 511th byte still fits.
        exchange(s, b"get;" + b"n" * 506 + b"\n", b"get;" + b"n" * 506 + b";0;2")


def check_megabyte(port):
    with connect(port) as s:
        block = b"y" * 65536
        for _ in range(16):
            s.sendall(block)
        s.sendall(b"\nget;Width\n")
        expect(s, b";1" + b"get;Width;0;2", "1 MB without a line end, then a request")
        in_sync(s, "1 MB line")


def check_no_line_end(port):
    with connect(port) as s:
        s.sendall(b"get;Width")
        expect(s, b"get;Width;0;2", "a request without a line end")
        in_sync(s, "no line end")


def check_binary(port):
    with connect(port) as s:
        # Bytes that are no UTF-8, NUL and control characters are text like any other.
        s.sendall(b"\x00\xff;\xfe;\x01;\x02\n")
        expect(s, "\x00\ufffd;\ufffd;\x01;\x02;1".encode(), "binary line")
        in_sync(s, "binary")


def check_parallel(port, clients=8, requests=200):
    errors = []

    def client(index):
        try:
            lines = [f"get;C{index}R{r}" if r % 2 else f"set;C{index}R{r};{r}" for r in range(requests)]
            with connect(port) as s:
                # In pieces that cut requests in two, as TCP may.
                payload = b"".join(l.encode() + b"\n" for l in lines)
                for start in range(0, len(payload), 997):
                    s.sendall(payload[start:start + 997])
                expect(s, b"".join(no_camera_reply(l) for l in lines), f"client {index}")
                in_sync(s, f"client {index}")
        except Exception as error:  # noqa: BLE001 - reported below
            errors.append(f"client {index}: {error}")

    threads = [threading.Thread(target=client, args=(i,)) for i in range(clients)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    if errors:
        raise Failure("; ".join(errors))


def check_rude_clients(port):
    # Closes mid-line.
    s = connect(port)
    s.sendall(b"get;Wid")
    s.close()
    # Closes right after sending.
    s = connect(port)
    s.sendall(b"get;Width\n" * 20)
    s.close()
    # Resets the connection (no orderly close) with requests in flight.
    s = connect(port)
    s.sendall(b"get;Width\n" * 20 + b"set;Width")
    s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    s.close()
    # Sends many requests and never reads the replies.
    s = connect(port)
    s.sendall(b"get;Width\n" * 5000)
    s.close()


def check_slow_reader(port):
    """A client that sends much and reads late is slowed down, not dropped:
    every reply arrives, in order, and others are served meanwhile."""
    count = 500000
    slow = socket.socket()
    # A small window, so that the replies pile up in the server.
    slow.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    slow.settimeout(TIMEOUT)
    slow.connect((HOST, port))
    with slow:
        sender = threading.Thread(target=slow.sendall, args=(b"x\n" * count,))
        sender.start()
        # The sender blocks once the server holds back; others are served.
        sender.join(3.0)
        with connect(port) as other:
            exchange(other, b"get;Width\n", b"get;Width;0;2")
        expect(slow, b"x;1" * count, "replies to a late reader")
        sender.join()
        in_sync(slow, "late reader")


def check_still_answers(port):
    with connect(port) as s:
        exchange(s, b"get;Width\n", b"get;Width;0;2")


NO_CAMERA = [check_basic, check_pipelined, check_over_long, check_megabyte, check_no_line_end,
             check_binary, check_parallel, check_slow_reader, check_rude_clients, check_still_answers]


# ---- checks with an active ZKG-130M window ----------------------------------

CAMERA_TABLE = [
    (b"set;Width;640\n", b"set;Width;640;0"),
    (b"get;Width\n", b"get;Width;640;0"),
    (b"set;Width;641\n", b"set;Width;641;1"),
    (b"get;Width\n", b"get;Width;640;0"),
    (b"set;PixelFormat;Mono12\n", b"set;PixelFormat;Mono12;0"),
    (b"get;PixelFormat\n", b"get;PixelFormat;Mono12;0"),
    (b"set;ExposureTime;abc\n", b"set;ExposureTime;abc;1"),
    (b"set;OffsetX;abc\n", b"set;OffsetX;abc;1"),
    (b"get;NoSuchFeature\n", b"get;NoSuchFeature;0;1"),
    (b"get;\n", b"get;;0;1"),
    (b"hello\n", b"hello;1"),
    (b"GET;Width\n", None),
]


def check_camera(port):
    run_table(port, CAMERA_TABLE)


def check_camera_still_answers(port):
    with connect(port) as s:
        exchange(s, b"get;Width\n", b"get;Width;640;0")


CAMERA = [check_rude_clients, check_camera, check_camera_still_answers]


def run(port, checks):
    for check in checks:
        try:
            check(port)
        except Failure as error:
            print(f"FAIL {check.__name__}: {error}", file=sys.stderr)
            return 1
        except OSError as error:
            print(f"FAIL {check.__name__}: {error!r}", file=sys.stderr)
            return 1
        print(f"ok   {check.__name__}")
    return 0


def free_port():
    with socket.socket() as s:
        s.bind(("", 0))
        return s.getsockname()[1]


def wait_for_server(port, viewer):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        if viewer.poll() is not None:
            return False
        try:
            with connect(port) as s:
                in_sync(s, "start-up")
            return True
        except (OSError, Failure):
            time.sleep(0.1)
    return False


def run_viewer(path):
    log = tempfile.NamedTemporaryFile(prefix="zebrant-tcp-", suffix=".log", delete=False)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    # A port taken between the pick and the viewer's listen: try another.
    for _ in range(5):
        port = free_port()
        viewer = subprocess.Popen([path, "tcpP", str(port)], env=env, stdout=log, stderr=subprocess.STDOUT)
        try:
            if not wait_for_server(port, viewer):
                continue
            result = run(port, NO_CAMERA)
            if viewer.poll() is not None:
                print(f"FAIL the viewer ended with {viewer.returncode}", file=sys.stderr)
                result = 1
            return result
        finally:
            if viewer.poll() is None:
                viewer.terminate()
                try:
                    viewer.wait(30)
                except subprocess.TimeoutExpired:
                    viewer.kill()
                    viewer.wait()
    print(f"FAIL the viewer never answered (log: {log.name})", file=sys.stderr)
    return 1


def main():
    parser = argparse.ArgumentParser()
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("--viewer")
    group.add_argument("--port", type=int)
    parser.add_argument("--camera", action="store_true")
    args = parser.parse_args()
    if args.viewer:
        return run_viewer(args.viewer)
    return run(args.port, CAMERA if args.camera else NO_CAMERA)


if __name__ == "__main__":
    sys.exit(main())
