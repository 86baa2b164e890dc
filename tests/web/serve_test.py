#!/usr/bin/env python3
"""scripts/serve-web.py on a folder of its own: each file goes out in the
coding the request accepts (brotli over gzip, plain when neither or when the
copy is older than the file) with the plain file's type, and nothing outside
the folder is served."""

import os
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def get(port, path, accept=None):
    headers = {"Accept-Encoding": accept} if accept is not None else {}
    request = urllib.request.Request(f"http://127.0.0.1:{port}/{path}", headers=headers)
    try:
        with urllib.request.urlopen(request, timeout=10) as r:
            return r.status, dict(r.headers), r.read()
    except urllib.error.HTTPError as e:
        return e.code, dict(e.headers), b""


def main():
    failures = []
    with tempfile.TemporaryDirectory() as work:
        site = os.path.join(work, "site")
        os.makedirs(site)
        with open(os.path.join(work, "secret.txt"), "w") as f:
            f.write("outside")
        files = {"index.html": b"<html>page</html>", "pibbet.wasm": b"\0asm-plain", "pibbet.js": b"var x;"}
        for name, body in files.items():
            with open(os.path.join(site, name), "wb") as f:
                f.write(body)
        for name in ("pibbet.wasm", "index.html"):
            for suffix in (".gz", ".br"):
                with open(os.path.join(site, name + suffix), "wb") as f:
                    f.write(suffix.encode() + b"-copy")
        # A copy older than its file is stale: a build changed the file since.
        old = os.path.getmtime(os.path.join(site, "index.html")) - 60
        for suffix in (".gz", ".br"):
            os.utime(os.path.join(site, "index.html" + suffix), (old, old))

        port = free_port()
        server = subprocess.Popen([sys.executable, os.path.join(ROOT, "scripts", "serve-web.py"), "--port", str(port),
                                   site], stderr=subprocess.DEVNULL)
        try:
            for _ in range(200):
                try:
                    get(port, "index.html")
                    break
                except (ConnectionError, urllib.error.URLError):
                    time.sleep(0.05)  # the server is still starting
            cases = [
                # path, Accept-Encoding, body, Content-Encoding, Content-Type
                ("pibbet.wasm", "gzip, deflate, br", b".br-copy", "br", "application/wasm"),
                ("pibbet.wasm", "gzip", b".gz-copy", "gzip", "application/wasm"),
                ("pibbet.wasm", "br;q=0, gzip;q=0.5", b".gz-copy", "gzip", "application/wasm"),
                ("pibbet.wasm", None, b"\0asm-plain", None, "application/wasm"),
                ("pibbet.wasm", "identity", b"\0asm-plain", None, "application/wasm"),
                ("pibbet.js", "br, gzip", b"var x;", None, "text/javascript; charset=utf-8"),
                ("index.html", "br, gzip", b"<html>page</html>", None, "text/html; charset=utf-8"),
            ]
            for path, accept, body, encoding, ctype in cases:
                status, headers, got = get(port, path, accept)
                where = f"{path} with Accept-Encoding {accept!r}"
                if status != 200 or got != body:
                    failures.append(f"{where}: status {status}, body {got!r}, not {body!r}")
                if headers.get("Content-Encoding") != encoding:
                    failures.append(f"{where}: Content-Encoding {headers.get('Content-Encoding')!r}, not {encoding!r}")
                if headers.get("Content-Type") != ctype:
                    failures.append(f"{where}: Content-Type {headers.get('Content-Type')!r}, not {ctype!r}")
                if encoding and headers.get("X-Decoded-Length") != str(len(files[path])):
                    failures.append(f"{where}: X-Decoded-Length {headers.get('X-Decoded-Length')!r}")
                if "Accept-Encoding" not in headers.get("Vary", ""):
                    failures.append(f"{where}: no Vary: Accept-Encoding")
            for path in ("../secret.txt", "%2e%2e/secret.txt", "missing.wasm"):
                status, _, got = get(port, path, "gzip")
                if status == 200 or b"outside" in got:
                    failures.append(f"{path} was served (status {status})")
        finally:
            server.terminate()
            server.wait()
    for failure in failures:
        print(f"serve_test: {failure}", file=sys.stderr)
    if not failures:
        print("serve_test: brotli, then gzip, then the plain file, each with its own type; nothing outside the site")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
