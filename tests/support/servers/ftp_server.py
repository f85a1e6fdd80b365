"""FTP server for the upload tests (pyftpdlib on 127.0.0.1).

Prints the port on its first line of output and then serves until stdin closes.

  --root DIR          the user's login folder
  --user U --password P
  --tls               explicit FTPS with a fresh self-signed certificate (--certs/cert.pem)
  --read-only         the user may list but not store (STOR gets a 550 reply)
  --throttle N        data channel limited to N bytes a second
"""

import argparse
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tls_certificate import make_certificate  # noqa: E402


def tls_handlers():
    from pyftpdlib import handlers

    # pyftpdlib 1.5.7 never reads the TLS handshake of a data connection before the transfer
    # starts; 1.5.9 keeps the connection readable while the handshake is pending.
    def readable(self):
        return self._ssl_accepting or self._ssl_want_read or super(handlers.SSLConnection, self).readable()

    handlers.SSLConnection.readable = readable
    return handlers.TLS_FTPHandler, handlers.TLS_DTPHandler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--tls", action="store_true")
    parser.add_argument("--certs")
    parser.add_argument("--read-only", action="store_true")
    parser.add_argument("--throttle", type=int, default=0)
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elr" if args.read_only else "elradfmw")

    if args.tls:
        control, data = tls_handlers()
        cert, key = make_certificate(args.certs or args.root)
        control.certfile = cert
        control.keyfile = key
        handler = control
    else:
        handler, data = FTPHandler, None
    if args.throttle:
        base = data or ThrottledDTPHandler
        if data is not None:
            class Throttled(data, ThrottledDTPHandler):
                pass
            base = Throttled
        base.read_limit = args.throttle
        base.write_limit = args.throttle
        data = base
    if data is not None:
        handler.dtp_handler = data
    handler.authorizer = authorizer
    handler.passive_ports = None

    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    # The test ends the server by closing its input.
    threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
