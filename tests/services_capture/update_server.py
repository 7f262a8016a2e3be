#!/usr/bin/env python3
"""A small HTTP(S) server for the update tests, on 127.0.0.1.

usage: update_server.py ROOT LOG [CERT KEY]

GET /a/b serves the file ROOT/a/b (the query is ignored). A request whose file
has a sibling ROOT/a/b.hang is read and never answered. Every request target
is appended to LOG as it arrives, and its caching, agent and encoding headers
to LOG.headers. The chosen port is printed as "PORT <n>".
"""
import http.server
import os
import ssl
import sys
import threading
import time
import urllib.parse

root, log_path = sys.argv[1], sys.argv[2]
log_lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        with log_lock, open(log_path, "a", encoding="utf-8") as log:
            log.write(self.path + "\n")
        with log_lock, open(log_path + ".headers", "a", encoding="utf-8") as log:
            for name in ("Pragma", "Cache-Control", "User-Agent", "Accept-Encoding"):
                if name in self.headers:
                    log.write("%s: %s\n" % (name, self.headers[name]))
        path = urllib.parse.urlsplit(self.path).path.lstrip("/")
        local = os.path.join(root, path)
        if os.path.exists(local + ".hang"):
            while True:
                time.sleep(60)
        if not os.path.isfile(local):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        with open(local, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
if len(sys.argv) == 5:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[3], sys.argv[4])
    server.socket = context.wrap_socket(server.socket, server_side=True)
print("PORT %d" % server.server_address[1], flush=True)
server.serve_forever()
