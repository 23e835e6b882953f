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
Names and extra texts lose their line ends; one that still holds a control
character is refused (the client reads each row as text). An upload that
repeats a stored row (same board, name, score and extra text: a client
trying again after an answer it lost) is answered "ack" and stores nothing.
One name keeps at most NAME_ROWS rows of a board, its best, so that one peer
cannot grow a board or the file without bound. A query reads about as many
rows as it returns, however many scores are tied; a damaged stored row
(not valid UTF-8, not text, a score that is no whole number the client can
have sent) is left out and the rest of the board served.

One thread serves every connection (asyncio) over one SQLite connection, so
idle connections cost no thread. A connection has REQUEST_TIMEOUT seconds to
send its request and take the answer; one that sends nothing, or trickles its
request, is closed then. Every answer closes its connection (HTTP/1.0).

  python3 tools/leaderboard_server.py --port 8080 --db leaderboards.db

With --port 0 the system picks a free port. Once the server listens it prints
one line, "listening on http://HOST:PORT", and flushes it. SIGTERM and SIGINT
stop it.
"""

import argparse
import asyncio
import email.utils
import http
import re
import signal
import socket
import sqlite3
import sys
import time
import urllib.parse

QUERY_PATH = "/qvnet2/leaderboards/query.php"
INSERT_PATH = "/qvnet2/leaderboards/insert.php"

# Sizes accepted, in UTF-8 bytes (the client sends at most 63 for the board's
# identity and 255 for names and extra texts).
MAX_KEY_BYTES = 63
MAX_TEXT_BYTES = 255
MAX_LIMIT = 100
# Rows one name keeps on a board: the most a query shows.
NAME_ROWS = MAX_LIMIT
DEFAULT_LIMIT = 10
MAX_SCORE = 0xFFFFFFFF

BOARD_KEYS = ("game", "version", "mode", "option")

# Connections waiting to be accepted (a burst of players finishing at once).
LISTEN_BACKLOG = 1024
# Seconds from a connection's acceptance to its answer having been taken.
REQUEST_TIMEOUT = 8.0
# The request line and the whole request head, in bytes.
MAX_REQUEST_LINE = 8192
MAX_HEAD_BYTES = 65536

# Control characters (C0, DEL and C1): a stored text holding one would not
# read back as the text it was.
CONTROL = re.compile("[\x00-\x1f\x7f-\x9f]")
# The empty line that ends a request head (bare line feeds are taken too).
HEAD_END = re.compile(b"\r?\n\r?\n")


class RequestError(Exception):
    """A request that is answered with an "Error: ..." reply."""


# The board file's layout, in SQLite's user_version: 0 had only the
# ascending index; 1 adds the indexes that serve a descending board and one
# name's rows, and holds no repeated row and no name beyond NAME_ROWS rows.
SCHEMA_VERSION = 1
BOARD_WHERE = "game = ? AND version = ? AND mode = ? AND option = ?"


def open_database(path):
    """Opens (creating when new) the board file, bringing an older one up to
    the current layout in place."""
    connection = sqlite3.connect(path, isolation_level=None)
    # Stored texts are decoded here, so that one that is not UTF-8 leaves out
    # its row instead of failing the query.
    connection.text_factory = bytes
    connection.execute("PRAGMA journal_mode=WAL")
    connection.execute("PRAGMA synchronous=NORMAL")
    connection.execute(
        "CREATE TABLE IF NOT EXISTS scores ("
        " id INTEGER PRIMARY KEY,"
        " game TEXT NOT NULL, version TEXT NOT NULL, mode TEXT NOT NULL, option TEXT NOT NULL,"
        " name TEXT NOT NULL, score INTEGER NOT NULL, extra TEXT NOT NULL)")
    # Each index serves a whole ORDER BY, so that a query stops after the rows
    # it returns (SQLite ends every index with the row id, ascending): a board
    # by "score ASC, id", by "score DESC, id", and one name's rows on a board.
    connection.execute(
        "CREATE INDEX IF NOT EXISTS scores_board"
        " ON scores (game, version, mode, option, score)")
    connection.execute(
        "CREATE INDEX IF NOT EXISTS scores_top"
        " ON scores (game, version, mode, option, score DESC)")
    connection.execute(
        "CREATE INDEX IF NOT EXISTS scores_name"
        " ON scores (game, version, mode, option, name, score DESC)")
    if connection.execute("PRAGMA user_version").fetchone()[0] < SCHEMA_VERSION:
        migrate(connection)
    return connection


def migrate(connection):
    """Drops the rows the current rules would not have stored: repeats of an
    earlier row, and each name's rows beyond its best NAME_ROWS on a board."""
    connection.execute("BEGIN IMMEDIATE")
    try:
        connection.execute(
            "DELETE FROM scores WHERE id NOT IN (SELECT MIN(id) FROM scores"
            " GROUP BY game, version, mode, option, name, score, extra)")
        connection.execute(
            "DELETE FROM scores WHERE id IN (SELECT id FROM (SELECT id, ROW_NUMBER() OVER ("
            " PARTITION BY game, version, mode, option, name ORDER BY score DESC, id) AS place"
            " FROM scores) WHERE place > ?)", (NAME_ROWS,))
        connection.execute("PRAGMA user_version = %d" % SCHEMA_VERSION)
        connection.execute("COMMIT")
    except BaseException:
        if connection.in_transaction:
            connection.execute("ROLLBACK")
        raise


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


def shown_text(arguments, key, required):
    """A name or extra text as it is stored and shown: on one line, and
    without control characters."""
    text = single_line(argument(arguments, key, MAX_TEXT_BYTES, required) or "")
    if CONTROL.search(text):
        raise RequestError(key + " holds a control character")
    return text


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


def insert(connection, arguments):
    board = board_of(arguments)
    name = shown_text(arguments, "name", True)
    if not name:
        raise RequestError("empty name")
    score = read_score(argument(arguments, "score", 10))
    extra = shown_text(arguments, "extra", False)
    row = board + (name, score, extra)
    connection.execute("BEGIN IMMEDIATE")
    try:
        stored = connection.execute(
            "SELECT 1 FROM scores WHERE " + BOARD_WHERE + " AND name = ? AND score = ? AND extra = ? LIMIT 1",
            row).fetchone()
        if not stored:
            connection.execute(
                "INSERT INTO scores (game, version, mode, option, name, score, extra)"
                " VALUES (?, ?, ?, ?, ?, ?, ?)", row)
            # The name's rows below its best NAME_ROWS go (the new one too,
            # when it is the weakest).
            connection.execute(
                "DELETE FROM scores WHERE id IN (SELECT id FROM scores WHERE " + BOARD_WHERE +
                " AND name = ? ORDER BY score DESC, id LIMIT -1 OFFSET ?)", board + (name, NAME_ROWS))
        connection.execute("COMMIT")
    except BaseException:
        if connection.in_transaction:
            connection.execute("ROLLBACK")
        raise
    return "ack\r\n"


def shown_row(name, score, extra):
    """A stored row as it is sent, or None for one that is damaged: texts that
    are not UTF-8 or hold a control character, a score the client cannot
    have sent."""
    if not isinstance(score, int) or not 0 <= score <= MAX_SCORE:
        return None
    try:
        name, extra = name.decode("utf-8"), extra.decode("utf-8")
    except (AttributeError, UnicodeDecodeError):
        return None
    if CONTROL.search(name) or CONTROL.search(extra):
        return None
    return name, score, extra


def query(connection, arguments):
    board = board_of(arguments)
    ascend = (argument(arguments, "ascend", 16, required=False) or "") == "true"
    limit = read_limit(argument(arguments, "limit", 16, required=False))
    # Scores are stored as the unsigned numbers the client sends; equal scores
    # keep the order in which they arrived. The rows are read one by one
    # along the index, and damaged ones are left out (those below move up),
    # so the query reads about as many rows as it returns.
    order = "score ASC, id ASC" if ascend else "score DESC, id ASC"
    select = ("SELECT name, score, extra FROM scores WHERE " + BOARD_WHERE +
              " AND typeof(name) = 'text' AND typeof(extra) = 'text' AND typeof(score) = 'integer'"
              " ORDER BY " + order)
    rows = []
    cursor = connection.execute(select, board)
    try:
        while len(rows) < limit:
            batch = cursor.fetchmany(limit)
            if not batch:
                break
            rows += [row for row in (shown_row(*stored) for stored in batch) if row]
    finally:
        cursor.close()
    lines = ["leaderboard", ""]
    for name, score, extra in rows[:limit]:
        lines += [" name: " + name, " score: %d" % score, " extra: " + extra, ""]
    return "\r\n".join(lines) + "\r\n"


def answer(connection, head):
    """The status and body answering one request head, and its request line."""
    line = head.split(b"\n", 1)[0].rstrip(b"\r").decode("iso-8859-1")
    if len(line) > MAX_REQUEST_LINE:
        return 414, "Error: request too long\r\n", line[:80] + "..."
    words = line.split()
    if len(words) != 3 or not re.fullmatch(r"HTTP/1\.[0-9]", words[2]):
        return 400, "Error: bad request\r\n", line
    if words[0] != "GET":
        return 501, "Error: unsupported method\r\n", line
    try:
        url = urllib.parse.urlsplit(words[1])
    except ValueError:
        # A target the URL reader cannot take (a bracketed host left open).
        return 400, "Error: bad request\r\n", line
    routes = {INSERT_PATH: insert, QUERY_PATH: query}
    route = routes.get(url.path)
    if not route:
        return 404, "Error: not found\r\n", line
    try:
        arguments = urllib.parse.parse_qs(url.query, keep_blank_values=True, errors="replace",
                                          max_num_fields=32)
        return 200, route(connection, arguments), line
    except (RequestError, ValueError) as error:
        return 200, "Error: %s\r\n" % error, line
    except sqlite3.Error as error:
        log("storage failed: %s" % error)
        return 500, "Error: storage failed\r\n", line


def response(status, body):
    data = body.encode("utf-8")
    head = ("HTTP/1.0 %d %s\r\n"
            "Server: SkimtileLeaderboard/1.0 Python/%s\r\n"
            "Date: %s\r\n"
            "Content-Type: text/plain; charset=utf-8\r\n"
            "Content-Length: %d\r\n"
            "Connection: close\r\n"
            "\r\n") % (status, http.HTTPStatus(status).phrase, sys.version.split()[0],
                       email.utils.formatdate(usegmt=True), len(data))
    return head.encode("ascii") + data


MONTHS = ("Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec")
verbose = False


def log(message, peer="-"):
    if verbose:
        t = time.localtime()
        sys.stderr.write("%s - - [%02d/%s/%04d %02d:%02d:%02d] %s\n" % (
            peer, t.tm_mday, MONTHS[t.tm_mon - 1], t.tm_year, t.tm_hour, t.tm_min, t.tm_sec, message))


class Connection(asyncio.Protocol):
    """One client connection: gathers the request head, answers it and closes;
    closed without an answer once its time is up."""

    def __init__(self, database):
        self.database = database
        self.head = bytearray()
        self.answered = False
        self.transport = None
        self.timer = None
        self.peer = "-"

    def connection_made(self, transport):
        self.transport = transport
        peer = transport.get_extra_info("peername")
        if peer:
            self.peer = peer[0]
        self.timer = asyncio.get_running_loop().call_later(REQUEST_TIMEOUT, self.time_up)

    def data_received(self, data):
        if self.answered:
            return
        start = max(0, len(self.head) - 3)
        self.head += data
        end = HEAD_END.search(self.head, start)
        if end and end.start() > MAX_HEAD_BYTES:
            # The whole head may come in one large read.
            self.finish(431, "Error: request too long\r\n", "(request head too long)")
        elif end:
            self.finish(*self.answer(bytes(self.head[:end.start()])))
        elif b"\n" not in self.head and len(self.head) > MAX_REQUEST_LINE + 1:
            self.finish(414, "Error: request too long\r\n", "(request line too long)")
        elif len(self.head) > MAX_HEAD_BYTES:
            self.finish(431, "Error: request too long\r\n", "(request head too long)")

    def answer(self, head):
        """The answer to the head; a fault of ours answers 500 and is logged
        in one line, never as a traceback."""
        try:
            return answer(self.database, head)
        except Exception as error:
            log("request failed: %s: %s" % (type(error).__name__, error), self.peer)
            return 500, "Error: server fault\r\n", "(request failed)"

    def finish(self, status, body, line):
        self.answered = True
        log('"%s" %d -' % (line, status), self.peer)
        # Closes once the answer is out; the timer still ends a client that
        # never takes it.
        self.transport.write(response(status, body))
        self.transport.close()

    def time_up(self):
        if not self.answered:
            log("closed: no whole request within %g s" % REQUEST_TIMEOUT, self.peer)
        self.transport.abort()

    def connection_lost(self, error):
        if self.timer:
            self.timer.cancel()


def listen(host, port):
    family = socket.AF_INET6 if ":" in host else socket.AF_INET
    sock = socket.socket(family, socket.SOCK_STREAM)
    try:
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        sock.bind((host, port))
        sock.listen(LISTEN_BACKLOG)
        sock.setblocking(False)
    except OSError:
        sock.close()
        raise
    return sock


def allow_many_files():
    """Lifts the soft limit on open files to the hard one: every connection
    held open is a file."""
    try:
        import resource
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        wanted = 65536 if hard == resource.RLIM_INFINITY else hard
        if soft != resource.RLIM_INFINITY and soft < wanted:
            resource.setrlimit(resource.RLIMIT_NOFILE, (wanted, hard))
    except (ImportError, ValueError, OSError):
        pass


async def serve(options):
    loop = asyncio.get_running_loop()
    database = open_database(options.db)
    try:
        sock = listen(options.host, options.port)
        server = await loop.create_server(lambda: Connection(database), sock=sock, backlog=LISTEN_BACKLOG)
        host, port = sock.getsockname()[:2]
        print("listening on http://%s:%d" % ("[%s]" % host if ":" in host else host, port), flush=True)
        stop = asyncio.Event()
        for number in (signal.SIGTERM, signal.SIGINT):
            loop.add_signal_handler(number, stop.set)
        await stop.wait()
        server.close()
    finally:
        database.close()


def main(argv=None):
    global verbose
    parser = argparse.ArgumentParser(description="Skimtile leaderboard server")
    parser.add_argument("--host", default="127.0.0.1", help="address to listen on (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=8080, help="port to listen on; 0 picks a free one")
    parser.add_argument("--db", default="leaderboards.db", help="SQLite file of the boards")
    parser.add_argument("--verbose", action="store_true", help="log every request to standard error")
    options = parser.parse_args(argv)
    verbose = options.verbose
    allow_many_files()
    asyncio.run(serve(options))
    return 0


if __name__ == "__main__":
    sys.exit(main())
