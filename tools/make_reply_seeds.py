#!/usr/bin/env python3
"""Writes the seed files of the leaderboard reply fuzz target: replies made by
the leaderboard server's own request handler (tools/leaderboard_server.py) to a
few requests on a board kept in memory, with no connection opened.

  python3 tools/make_reply_seeds.py FOLDER

writes FOLDER/fuzz_qvnet_reply/<name> (tests/fuzz/seeds is the folder the fuzz
runs read). The same server code writes the same bytes.
"""

import os
import sys
import threading
import urllib.parse

# The server is imported from beside this script, leaving no compiled copy there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import leaderboard_server  # noqa: E402

BOARD = {"game": "skimtile", "version": "1", "mode": "0", "option": "0"}


class Request(leaderboard_server.Handler):
    """One GET answered by the server's handler; the reply's body is kept."""

    def __init__(self, server, path):  # pylint: disable=super-init-not-called
        self.server = server
        self.path = path
        self.requestline = "GET %s HTTP/1.1" % path
        self.body = None

    def answer(self, status, body):
        self.body = body


class Board:
    """What the handler reads from its server: the boards, their lock, quiet logging."""

    def __init__(self):
        self.connection = leaderboard_server.open_database(":memory:")
        self.lock = threading.Lock()
        self.verbose = False


def reply(server, route, **arguments):
    request = Request(server, route + "?" + urllib.parse.urlencode(arguments))
    request.do_GET()
    return request.body


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: make_reply_seeds.py FOLDER\n")
        return 2
    folder = os.path.join(argv[1], "fuzz_qvnet_reply")
    os.makedirs(folder, exist_ok=True)
    server = Board()
    insert, query = leaderboard_server.INSERT_PATH, leaderboard_server.QUERY_PATH
    seeds = {"ack": reply(server, insert, name="PIP", score="1200", extra="WORDTREE", **BOARD)}
    reply(server, insert, name="Ann", score="900", **BOARD)
    reply(server, insert, name="Tree", score="1200", extra="QUIZ", **BOARD)
    seeds["board"] = reply(server, query, limit="10", **BOARD)
    seeds["empty_board"] = reply(server, query, **dict(BOARD, mode="3"))
    seeds["error"] = reply(server, insert, name="", score="5", **BOARD)
    for name, body in seeds.items():
        with open(os.path.join(folder, name), "wb") as file:
            file.write(body.encode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
