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
character is refused (the client reads each row as text). A score is taken
only when the game's score transform can give it (see SCORE_OFFSET): the
game leaves any other out of the board it shows, so ten such rows on top
would show every player an empty board. An upload that repeats a stored row
(same board, name, score and extra text: a client trying again after an
answer it lost) is answered "ack" and stores nothing. One name keeps at most
NAME_ROWS rows of a board, its best, and one peer address may upload at most
--uploads-per-minute times a minute, so that one peer cannot grow a board or
the file without bound. A query reads about as many rows as it returns,
however many scores are tied; a damaged stored row (not valid UTF-8, not
text, a score no game can have sent) is left out before the query's limit
and the rest of the board served.

One thread serves every connection (asyncio) over one SQLite connection, so
idle connections cost no thread. A connection has REQUEST_TIMEOUT seconds to
send its request and take the answer; one that sends nothing, or trickles its
request, is closed then. Every answer closes its connection (HTTP/1.0).

  python3 tools/leaderboard_server.py --port 8080 --db leaderboards.db

With --port 0 the system picks a free port. Once the server listens it prints
one line, "listening on http://HOST:PORT", and flushes it. SIGTERM and SIGINT
stop it. Several servers may share one boards file; one that finds the file
in use (another server bringing it up to date) says so in one line on
standard error and waits up to --lock-wait seconds for it.
"""

import argparse
import asyncio
import collections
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

# The scores a game sends: each has passed the game's score transform,
# stored = score * SCORE_MULTIPLIER + SCORE_OFFSET for a score of 0 up to the
# game's highest, which stores HIGHEST_SENT_SCORE (src/leaderboards.h). Every
# other number is refused at upload and left out of a board: the game leaves
# out the same ones.
SCORE_MULTIPLIER = 7
SCORE_OFFSET = 1009
HIGHEST_SENT_SCORE = 0x7FFFFFFF
SENT_SCORE_SQL = "score BETWEEN %d AND %d AND (score - %d) %% %d = 0" % (
    SCORE_OFFSET, HIGHEST_SENT_SCORE, SCORE_OFFSET, SCORE_MULTIPLIER)

# Uploads one peer address may make in UPLOAD_WINDOW seconds, unless
# --uploads-per-minute says otherwise: far more than players behind one
# address send (two a game, a few more for a profile's), far fewer than a
# script could store.
DEFAULT_UPLOADS_PER_MINUTE = 120
UPLOAD_WINDOW = 60.0
# Seconds a server waits for a boards file that another is bringing up to date.
DEFAULT_LOCK_WAIT = 120.0
# Seconds a request waits for another server's write to the file.
BUSY_TIMEOUT_MS = 5000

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


class FileInUse(Exception):
    """The boards file stayed in use by another server for the whole wait."""


def sent_score(score):
    """Whether a game can have sent this stored score."""
    return (isinstance(score, int) and SCORE_OFFSET <= score <= HIGHEST_SENT_SCORE
            and (score - SCORE_OFFSET) % SCORE_MULTIPLIER == 0)


def is_busy(error):
    return isinstance(error, sqlite3.OperationalError) and "locked" in str(error)


def open_database(path, lock_wait=DEFAULT_LOCK_WAIT, note=None):
    """Opens (creating when new) the board file, bringing an older one up to
    the current layout in place. When another server holds the file (while
    it brings it up to date), waits up to lock_wait seconds for it, calling
    note(text) with a partial line when the wait begins and with its end
    when it ends; FileInUse when the wait runs out."""
    connection = sqlite3.connect(path, isolation_level=None, timeout=0)
    try:
        # Stored texts are decoded here, so that one that is not UTF-8 leaves
        # out its row instead of failing the query.
        connection.text_factory = bytes
        if not prepared(connection):
            if note:
                note("leaderboard_server: the boards file %s is in use by another server;"
                     " waiting up to %g s for it..." % (path, lock_wait))
            connection.execute("PRAGMA busy_timeout = %d" % int(lock_wait * 1000))
            if not prepared(connection):
                if note:
                    note(" still in use, giving up\n")
                raise FileInUse(path)
            if note:
                note(" free now\n")
        connection.execute("PRAGMA busy_timeout = %d" % BUSY_TIMEOUT_MS)
    except BaseException:
        connection.close()
        raise
    return connection


def prepared(connection):
    """prepare(connection); False, with nothing done, when another server
    holds the file."""
    try:
        prepare(connection)
    except sqlite3.OperationalError as error:
        if not is_busy(error):
            raise
        return False
    return True


def prepare(connection):
    """Sets the file's journal and brings its layout up to date, all in one
    write transaction, so that a second server waits for the first to finish
    and then finds the work done."""
    connection.execute("PRAGMA journal_mode=WAL")
    connection.execute("PRAGMA synchronous=NORMAL")
    connection.execute("BEGIN IMMEDIATE")
    try:
        connection.execute(
            "CREATE TABLE IF NOT EXISTS scores ("
            " id INTEGER PRIMARY KEY,"
            " game TEXT NOT NULL, version TEXT NOT NULL, mode TEXT NOT NULL, option TEXT NOT NULL,"
            " name TEXT NOT NULL, score INTEGER NOT NULL, extra TEXT NOT NULL)")
        # Each index serves a whole ORDER BY, so that a query stops after the
        # rows it returns (SQLite ends every index with the row id,
        # ascending): a board by "score ASC, id", by "score DESC, id", and one
        # name's rows on a board.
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
        connection.execute("COMMIT")
    except BaseException:
        if connection.in_transaction:
            connection.execute("ROLLBACK")
        raise


def migrate(connection):
    """Drops the rows the current rules would not have stored: repeats of an
    earlier row, and each name's rows beyond its best NAME_ROWS on a board.
    Runs inside the caller's write transaction."""
    connection.execute(
        "DELETE FROM scores WHERE id NOT IN (SELECT MIN(id) FROM scores"
        " GROUP BY game, version, mode, option, name, score, extra)")
    connection.execute(
        "DELETE FROM scores WHERE id IN (SELECT id FROM (SELECT id, ROW_NUMBER() OVER ("
        " PARTITION BY game, version, mode, option, name ORDER BY score DESC, id) AS place"
        " FROM scores) WHERE place > ?)", (NAME_ROWS,))
    connection.execute("PRAGMA user_version = %d" % SCHEMA_VERSION)


class UploadBound:
    """At most `limit` uploads from one peer address in any `window` seconds
    (no bound for a limit of 0). Each address keeps the times of its uploads
    in the window; addresses without one are forgotten once per window."""

    def __init__(self, limit, window=UPLOAD_WINDOW):
        self.limit = limit
        self.window = window
        self.peers = {}
        self.swept = None

    def allow(self, peer, now):
        """Whether the address may upload now; one that may is counted."""
        if self.limit <= 0:
            return True
        self.sweep(now)
        times = self.peers.setdefault(peer, collections.deque())
        while times and times[0] <= now - self.window:
            times.popleft()
        if len(times) >= self.limit:
            return False
        times.append(now)
        return True

    def sweep(self, now):
        if self.swept is None:
            self.swept = now
        if now - self.swept < self.window:
            return
        self.swept = now
        for peer in [peer for peer, times in self.peers.items() if not times or times[-1] <= now - self.window]:
            del self.peers[peer]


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
    if not text.isascii() or not text.isdigit() or len(text) > 10:
        raise RequestError("bad score")
    if not sent_score(int(text)):
        raise RequestError("no game sends this score")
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
    are not UTF-8 or hold a control character, a score no game can have
    sent."""
    if not sent_score(score):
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
    # Scores are stored as the numbers the client sends; equal scores keep
    # the order in which they arrived. The rows are read one by one along the
    # index, from the range of scores a game sends, and damaged ones are left
    # out (those below move up), so the query reads about as many rows as it
    # returns.
    order = "score ASC, id ASC" if ascend else "score DESC, id ASC"
    select = ("SELECT name, score, extra FROM scores WHERE " + BOARD_WHERE + " AND " + SENT_SCORE_SQL +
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


def answer(connection, head, peer="-", bound=None):
    """The status and body answering one request head from the peer address,
    and its request line; uploads past the bound are refused."""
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
    if route is insert and bound and not bound.allow(peer, time.monotonic()):
        return 200, "Error: too many uploads from this address; try again in a minute\r\n", line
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

    def __init__(self, database, bound):
        self.database = database
        self.bound = bound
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
            return answer(self.database, head, self.peer, self.bound)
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


async def serve(options, database):
    loop = asyncio.get_running_loop()
    bound = UploadBound(options.uploads_per_minute)
    sock = listen(options.host, options.port)
    server = await loop.create_server(lambda: Connection(database, bound), sock=sock, backlog=LISTEN_BACKLOG)
    host, port = sock.getsockname()[:2]
    print("listening on http://%s:%d" % ("[%s]" % host if ":" in host else host, port), flush=True)
    stop = asyncio.Event()
    for number in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(number, stop.set)
    await stop.wait()
    server.close()


def note(text):
    """Writes to standard error at once, a part of a line too."""
    sys.stderr.write(text)
    sys.stderr.flush()


def main(argv=None):
    global verbose
    parser = argparse.ArgumentParser(description="Skimtile leaderboard server")
    parser.add_argument("--host", default="127.0.0.1", help="address to listen on (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=8080, help="port to listen on; 0 picks a free one")
    parser.add_argument("--db", default="leaderboards.db", help="SQLite file of the boards")
    parser.add_argument("--uploads-per-minute", type=int, default=DEFAULT_UPLOADS_PER_MINUTE, metavar="N",
                        help="uploads one peer address may make in a minute; 0 for no bound (default %d)"
                        % DEFAULT_UPLOADS_PER_MINUTE)
    parser.add_argument("--lock-wait", type=float, default=DEFAULT_LOCK_WAIT, metavar="SECONDS",
                        help="how long to wait for a boards file another server is bringing up to date"
                        " (default %g)" % DEFAULT_LOCK_WAIT)
    parser.add_argument("--verbose", action="store_true", help="log every request to standard error")
    options = parser.parse_args(argv)
    verbose = options.verbose
    try:
        database = open_database(options.db, max(0.0, options.lock_wait), note)
    except FileInUse:
        return 1
    except sqlite3.Error as error:
        note("leaderboard_server: cannot open the boards file %s: %s\n" % (options.db, error))
        return 1
    allow_many_files()
    try:
        asyncio.run(serve(options, database))
    finally:
        database.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
