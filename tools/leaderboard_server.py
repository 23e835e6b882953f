#!/usr/bin/env python3
"""A small leaderboard server for Skimtile, on python3's standard library only.

It answers the two requests of the game's online client:

  GET /qvnet2/leaderboards/insert.php?game=&version=&mode=&option=&name=&score=[&extra=]
      stores one row and answers "ack", or "Error: <why>".
  GET /qvnet2/leaderboards/query.php?game=&version=&mode=&option=[&ascend=true]&limit=
      answers a table: a header line, an empty line, then per row the lines
      " name: ...", " score: ...", " extra: ..." and an empty line (CR LF ends
      every line).

Boards are kept apart by game, version, mode and option, in one SQLite file.

  python3 tools/leaderboard_server.py --port 8080 --db leaderboards.db

With --port 0 the system picks a free port. Once the server listens it prints
one line, "listening on http://HOST:PORT", and flushes it.
"""

import argparse
import http.server
import sqlite3
import sys
import threading
import urllib.parse

QUERY_PATH = "/qvnet2/leaderboards/query.php"
INSERT_PATH = "/qvnet2/leaderboards/insert.php"

# Sizes accepted, in UTF-8 bytes (the client sends at most 63 for the board's
# identity and 255 for names and extra texts).
MAX_KEY_BYTES = 63
MAX_TEXT_BYTES = 255
MAX_LIMIT = 100
DEFAULT_LIMIT = 10
MAX_SCORE = 0xFFFFFFFF

BOARD_KEYS = ("game", "version", "mode", "option")


class RequestError(Exception):
    """A request that is answered with an "Error: ..." reply."""


def open_database(path):
    """Opens (creating when new) the board file; the connection is shared by
    the server's threads under one lock."""
    connection = sqlite3.connect(path, check_same_thread=False, isolation_level=None)
    connection.execute("PRAGMA journal_mode=WAL")
    connection.execute("PRAGMA synchronous=NORMAL")
    connection.execute(
        "CREATE TABLE IF NOT EXISTS scores ("
        " id INTEGER PRIMARY KEY,"
        " game TEXT NOT NULL, version TEXT NOT NULL, mode TEXT NOT NULL, option TEXT NOT NULL,"
        " name TEXT NOT NULL, score INTEGER NOT NULL, extra TEXT NOT NULL)")
    connection.execute(
        "CREATE INDEX IF NOT EXISTS scores_board"
        " ON scores (game, version, mode, option, score)")
    return connection


def single_line(text):
    """A stored text never holds a line end, so it can never break the reply."""
    return text.replace("\r", "").replace("\n", "")


def argument(arguments, key, limit, required=True):
    values = arguments.get(key)
    if not values:
        if required:
            raise RequestError("missing " + key)
        return None
    value = values[0]
    if len(value.encode("utf-8")) > limit:
        raise RequestError(key + " too long")
    return value


def board_of(arguments):
    return tuple(single_line(argument(arguments, key, MAX_KEY_BYTES)) for key in BOARD_KEYS)


def read_score(text):
    if not text.isascii() or not text.isdigit() or len(text) > 10 or int(text) > MAX_SCORE:
        raise RequestError("bad score")
    return int(text)


def read_limit(text):
    if text is None:
        return DEFAULT_LIMIT
    if not text.isascii() or not text.isdigit() or len(text) > 6:
        raise RequestError("bad limit")
    return min(int(text), MAX_LIMIT)


def insert(connection, lock, arguments):
    board = board_of(arguments)
    name = single_line(argument(arguments, "name", MAX_TEXT_BYTES))
    if not name:
        raise RequestError("empty name")
    score = read_score(argument(arguments, "score", 10))
    extra = single_line(argument(arguments, "extra", MAX_TEXT_BYTES, required=False) or "")
    with lock:
        connection.execute(
            "INSERT INTO scores (game, version, mode, option, name, score, extra)"
            " VALUES (?, ?, ?, ?, ?, ?, ?)", board + (name, score, extra))
    return "ack\r\n"


def query(connection, lock, arguments):
    board = board_of(arguments)
    ascend = (argument(arguments, "ascend", 16, required=False) or "") == "true"
    limit = read_limit(argument(arguments, "limit", 16, required=False))
    # Scores are stored as the unsigned numbers the client sends; equal scores
    # keep the order in which they arrived.
    order = "score ASC, id ASC" if ascend else "score DESC, id ASC"
    with lock:
        rows = connection.execute(
            "SELECT name, score, extra FROM scores"
            " WHERE game = ? AND version = ? AND mode = ? AND option = ?"
            " ORDER BY " + order + " LIMIT ?", board + (limit,)).fetchall()
    lines = ["leaderboard", ""]
    for name, score, extra in rows:
        lines += [" name: " + name, " score: %d" % score, " extra: " + extra, ""]
    return "\r\n".join(lines) + "\r\n"


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "SkimtileLeaderboard/1.0"
    # Requests longer than this are refused by the request-line reader.
    max_request_line = 8192

    def do_GET(self):
        if len(self.requestline) > self.max_request_line:
            self.answer(414, "Error: request too long\r\n")
            return
        url = urllib.parse.urlsplit(self.path)
        routes = {INSERT_PATH: insert, QUERY_PATH: query}
        route = routes.get(url.path)
        if not route:
            self.answer(404, "Error: not found\r\n")
            return
        try:
            arguments = urllib.parse.parse_qs(url.query, keep_blank_values=True, errors="replace",
                                              max_num_fields=32)
            body = route(self.server.connection, self.server.lock, arguments)
        except (RequestError, ValueError) as error:
            self.answer(200, "Error: %s\r\n" % error)
            return
        except sqlite3.Error as error:
            self.answer(500, "Error: storage failed\r\n")
            self.log_error("storage failed: %s", error)
            return
        self.answer(200, body)

    def answer(self, status, body):
        data = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def main(argv=None):
    parser = argparse.ArgumentParser(description="Skimtile leaderboard server")
    parser.add_argument("--host", default="127.0.0.1", help="address to listen on (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=8080, help="port to listen on; 0 picks a free one")
    parser.add_argument("--db", default="leaderboards.db", help="SQLite file of the boards")
    parser.add_argument("--verbose", action="store_true", help="log every request to standard error")
    options = parser.parse_args(argv)

    server = Server((options.host, options.port), Handler)
    server.connection = open_database(options.db)
    server.lock = threading.Lock()
    server.verbose = options.verbose
    host, port = server.server_address[:2]
    print("listening on http://%s:%d" % (host, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
        server.connection.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
