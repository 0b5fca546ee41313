#!/usr/bin/env python3
"""A stand-in for the update server, for the tests.

Serves HTTPS with the given certificate (or plain HTTP with --plain) on 127.0.0.1 and prints
the port it listens on as its first line. What each path answers is read from the JSON file
given with --routes at every request, so a test can change it between cases:
  {"/path": {"status": 200, "body": "text", "body_file": "path", "location": "url",
             "silent": true, "chunk": 1024, "delay": 0.1}}
"silent" accepts the request and never answers; "chunk"/"delay" send the body slowly. Every
request's path is appended to the file given with --log.
"""
import argparse
import json
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--routes", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--plain", action="store_true")
    args = parser.parse_args()
    log_lock = threading.Lock()

    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *_):
            pass

        def do_GET(self):
            with log_lock, open(args.log, "a") as log:
                log.write(self.path + "\n")
            with open(args.routes) as f:
                route = json.load(f).get(self.path, {"status": 404, "body": "not here"})
            if route.get("silent"):
                time.sleep(60)
                return
            body = route.get("body", "").encode()
            if "body_file" in route:
                with open(route["body_file"], "rb") as f:
                    body = f.read()
            self.send_response(route.get("status", 200))
            if "location" in route:
                self.send_header("Location", route["location"])
            self.send_header("Content-Type", route.get("type", "text/html; charset=utf-8"))
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            chunk = route.get("chunk", len(body) or 1)
            for start in range(0, len(body), chunk):
                try:
                    self.wfile.write(body[start:start + chunk])
                    self.wfile.flush()
                except OSError:
                    return
                time.sleep(route.get("delay", 0))

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if not args.plain:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
