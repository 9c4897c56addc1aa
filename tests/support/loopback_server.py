#!/usr/bin/env python3
"""HTTP(S) servers on 127.0.0.1 for the tests. Prints the port it listens on, then serves until
killed. Paths:
  /echo            200, the method, the request line, every header and the body, as text
  /cookies         200 with two Set-Cookie lines
  /redirect        302 to /echo
  /redirect-loop   302 to itself
  /redirect-to?url=U  302 to U
  /silent          accepts and never answers
  /drip            sends one byte a second, forever
  /status/N        answers with status N
  /big?mb=N        N megabytes of 'x'
  /malformed       a response whose header lines are garbage
  /page            the file given with --page (UTF-8), as text/html
With --proxy-user and --proxy-password it is an HTTP proxy that demands those Basic credentials
and answers in place of the origin with what it received; a CONNECT with those credentials opens
a tunnel to the address it names. With --cert and --key it speaks TLS.
"""
import argparse
import base64
import http.server
import select
import socket
import socketserver
import ssl
import sys
import time
import urllib.parse


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    page = b""
    proxy_credentials = None

    def log_message(self, *args):
        pass

    # Clients that give up on a body (a size limit, a time-out) are part of the tests.
    def handle(self):
        try:
            super().handle()
        except (BrokenPipeError, ConnectionResetError):
            pass

    def reply(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def handle_any(self):
        length = int(self.headers.get("Content-Length", "0") or "0")
        body = self.rfile.read(length) if length else b""
        if self.proxy_credentials is not None:
            expected = "Basic " + base64.b64encode(self.proxy_credentials.encode()).decode()
            if self.headers.get("Proxy-Authorization") != expected:
                self.reply(407, b"proxy credentials needed",
                           [("Proxy-Authenticate", 'Basic realm="test"')])
                return
            self.echo(body, proxied=True)
            return
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        path = url.path
        if path == "/echo":
            self.echo(body)
        elif path == "/cookies":
            self.reply(200, b"cookies", [("Set-Cookie", "a=1; path=/"), ("Set-Cookie", "b=2")])
        elif path == "/redirect":
            self.reply(302, b"", [("Location", "/echo")])
        elif path == "/redirect-to":
            self.reply(302, b"", [("Location", query["url"][0])])
        elif path == "/redirect-loop":
            self.reply(302, b"", [("Location", "/redirect-loop")])
        elif path == "/silent":
            time.sleep(60)
        elif path == "/drip":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            for _ in range(60):
                self.wfile.write(b"x")
                self.wfile.flush()
                time.sleep(1)
        elif path.startswith("/status/"):
            self.reply(int(path[len("/status/"):]), b"status page")
        elif path == "/big":
            self.reply(200, b"x" * (int(query.get("mb", ["1"])[0]) * 1024 * 1024))
        elif path == "/stream":
            self.stream(query)
        elif path == "/malformed":
            self.wfile.write(b"HTTP/1.1 200 OK\r\nno colon here\r\n: empty name\r\n"
                             b"Content-Length: 2\r\n\r\nok")
        elif path == "/page":
            self.reply(200, self.page, [("Content-Type", "text/html; charset=utf-8")])
        else:
            self.reply(404, b"not found")

    # A body of unannounced length: `head`, then `mb` MiB of "x" (without `mb`: until the client
    # goes away), then `tail`.
    def stream(self, query):
        self.close_connection = True  # a client that stopped reading sends nothing more
        self.send_response(200)
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        chunk = b"x" * 65536
        mebibytes = int(query["mb"][0]) if "mb" in query else None

        def send(data):
            if data:
                self.wfile.write(b"%x\r\n%s\r\n" % (len(data), data))

        try:
            send(query.get("head", [""])[0].encode())
            sent = 0
            while mebibytes is None or sent < mebibytes * 16:
                send(chunk)
                sent += 1
            send(query.get("tail", [""])[0].encode())
            self.wfile.write(b"0\r\n\r\n")
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass

    def echo(self, body, proxied=False):
        lines = [self.command, self.path] + [f"{k}: {v}" for k, v in self.headers.items()]
        text = "\n".join(lines).encode() + b"\n\n" + body
        self.reply(200, text, [("Content-Type", "text/plain"), ("X-Proxied", str(proxied))])

    def do_CONNECT(self):
        expected = "Basic " + base64.b64encode((self.proxy_credentials or "").encode()).decode()
        if self.proxy_credentials is None or self.headers.get("Proxy-Authorization") != expected:
            self.reply(407, b"proxy credentials needed",
                       [("Proxy-Authenticate", 'Basic realm="test"')])
            return
        host, port = self.path.rsplit(":", 1)
        with socket.create_connection((host, int(port)), timeout=10) as upstream:
            self.send_response(200, "Connection established")
            self.end_headers()
            self.relay(self.connection, upstream)
        self.close_connection = True

    @staticmethod
    def relay(client, upstream, seconds=30):
        ends = time.monotonic() + seconds
        while time.monotonic() < ends:
            readable, _, _ = select.select([client, upstream], [], [], 1)
            for source in readable:
                data = source.recv(65536)
                if not data:
                    return
                (upstream if source is client else client).sendall(data)

    do_GET = do_POST = do_PUT = do_HEAD = do_DELETE = do_OPTIONS = do_TRACE = handle_any


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page")
    parser.add_argument("--proxy-user")
    parser.add_argument("--proxy-password", default="")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    arguments = parser.parse_args()
    if arguments.page:
        with open(arguments.page, "rb") as page:
            Handler.page = page.read()
    if arguments.proxy_user is not None:
        Handler.proxy_credentials = arguments.proxy_user + ":" + arguments.proxy_password
    server = Server(("127.0.0.1", 0), Handler)
    if arguments.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(arguments.cert, arguments.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
