#!/usr/bin/env python3
"""Serves the browser build (build/web/) on 127.0.0.1.

Each file goes out as it is or, when the browser accepts it, as the
compressed copy beside it (NAME.br, then NAME.gz) with the file's own type,
so the page loads at its transfer size without the server compressing on
every request.

    serve-web.py [--port PORT] FOLDER
"""
import argparse
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".svg": "image/svg+xml",
    ".json": "application/json",
    ".png": "image/png",
}
ENCODINGS = ((".br", "br"), (".gz", "gzip"))


def accepted(header):
    """The codings an Accept-Encoding header allows (q=0 refuses one)."""
    codings = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for param in params.split(";"):
            key, _, value = param.strip().partition("=")
            if key == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            codings.add(name.strip().lower())
    return codings


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) or not os.path.isfile(path):
            # Folders (index.html) and missing files as the base class does.
            return super().send_head()
        ctype = TYPES.get(os.path.splitext(path)[1], "application/octet-stream")
        allowed = accepted(self.headers.get("Accept-Encoding"))
        chosen, encoding = path, None
        for suffix, coding in ENCODINGS:
            candidate = path + suffix
            if coding in allowed and os.path.isfile(candidate) and \
                    os.path.getmtime(candidate) >= os.path.getmtime(path):
                chosen, encoding = candidate, coding
                break
        try:
            f = open(chosen, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        size = os.fstat(f.fileno()).st_size
        self.send_response(200)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(size))
        if encoding:
            self.send_header("Content-Encoding", encoding)
            # The page's progress bar counts decoded bytes.
            self.send_header("X-Decoded-Length", str(os.path.getsize(path)))
        # Caches must keep the two forms apart; a new build is fetched at once.
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Last-Modified", self.date_time_string(int(os.path.getmtime(path))))
        self.end_headers()
        return f

    def log_message(self, fmt, *args):
        sys.stderr.write("web: %s %s\n" % (self.address_string(), fmt % args))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8080)
    options = parser.parse_args()
    if not os.path.isfile(os.path.join(options.folder, "index.html")):
        print(f"serve-web: {options.folder} holds no index.html (run scripts/web first)", file=sys.stderr)
        return 1

    def handler(*args, **kwargs):
        return Handler(*args, directory=options.folder, **kwargs)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), handler)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
