#!/usr/bin/python3
"""A small HTTP server for the tests, on 127.0.0.1 and a free port.

Serves the files of the folder given as the first argument, plus a few fixed routes:
  /missing            404
  /redirect?to=PATH   302 to PATH
  /slow?delay=S&path=PATH   waits S seconds, then serves PATH
  /trickle?bytes=N    sends N bytes one per 0.2 s (a reply that is still arriving)
  /big?bytes=N        N bytes of "x" with their length announced
  /unsized?bytes=N    N bytes of "x" without a length (chunked)
Prints "PORT <n>" on its first line once it listens; ends when stdin closes.
"""

import http.server
import os
import sys
import threading
import time
import urllib.parse


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def _query(self):
        parsed = urllib.parse.urlparse(self.path)
        return parsed.path, {k: v[0] for k, v in urllib.parse.parse_qs(parsed.query).items()}

    def _plain(self, status, body, headers=()):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path, query = self._query()
        if path == "/missing":
            return self._plain(404, b"<html>not here</html>")
        if path == "/redirect":
            return self._plain(302, b"", [("Location", query.get("to", "/"))])
        if path == "/slow":
            time.sleep(float(query.get("delay", "1")))
            self.path = query.get("path", "/")
            return super().do_GET()
        if path == "/trickle":
            count = int(query.get("bytes", "10"))
            self.send_response(200)
            self.send_header("Content-Length", str(count))
            self.end_headers()
            try:
                for _ in range(count):
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(0.2)
            except (BrokenPipeError, ConnectionResetError):
                pass
            return
        if path in ("/big", "/unsized"):
            count = int(query.get("bytes", "0"))
            self.send_response(200)
            chunk = b"x" * 65536
            try:
                if path == "/big":
                    self.send_header("Content-Length", str(count))
                    self.end_headers()
                    while count > 0:
                        n = min(count, len(chunk))
                        self.wfile.write(chunk[:n])
                        count -= n
                else:
                    self.send_header("Transfer-Encoding", "chunked")
                    self.end_headers()
                    while count > 0:
                        n = min(count, len(chunk))
                        self.wfile.write(b"%x\r\n" % n + chunk[:n] + b"\r\n")
                        count -= n
                    self.wfile.write(b"0\r\n\r\n")
            except (BrokenPipeError, ConnectionResetError):
                pass
            return
        return super().do_GET()


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # Clients that hang up early (aborts, size caps) are part of the tests.
        pass


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.getcwd()
    handler = lambda *a, **kw: Handler(*a, directory=root, **kw)
    server = Server(("127.0.0.1", 0), handler)
    print("PORT %d" % server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
