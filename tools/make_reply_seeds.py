#!/usr/bin/env python3
"""Writes the seed files of the leaderboard reply fuzz target: replies made by
the leaderboard server's own answer to a request (tools/leaderboard_server.py)
to a few requests on a board kept in memory, with no connection opened: a
board and an empty one, an upload taken, and uploads refused (a name missing,
a score no game sends, one upload too many from an address).

  python3 tools/make_reply_seeds.py FOLDER

writes FOLDER/fuzz_qvnet_reply/<name> (tests/fuzz/seeds is the folder the fuzz
runs read). The same server code writes the same bytes.
"""

import os
import sys
import urllib.parse

# The server is imported from beside this script, leaving no compiled copy there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import leaderboard_server  # noqa: E402

BOARD = {"game": "skimtile", "version": "1", "mode": "0", "option": "0"}


def reply(connection, route, bound=None, **arguments):
    """The body the server answers a GET of route with these arguments."""
    head = ("GET %s?%s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" % (route, urllib.parse.urlencode(arguments)))
    status, body, _ = leaderboard_server.answer(connection, head.encode("ascii"), "127.0.0.1", bound)
    return body


def sent(score):
    """A game's score as the game sends it."""
    return str(score * leaderboard_server.SCORE_MULTIPLIER + leaderboard_server.SCORE_OFFSET)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: make_reply_seeds.py FOLDER\n")
        return 2
    folder = os.path.join(argv[1], "fuzz_qvnet_reply")
    os.makedirs(folder, exist_ok=True)
    server = leaderboard_server.open_database(":memory:")
    insert, query = leaderboard_server.INSERT_PATH, leaderboard_server.QUERY_PATH
    seeds = {"ack": reply(server, insert, name="PIP", score=sent(1200), extra="WORDTREE", **BOARD)}
    reply(server, insert, name="Ann", score=sent(900), **BOARD)
    reply(server, insert, name="Tree", score=sent(1200), extra="QUIZ", **BOARD)
    seeds["board"] = reply(server, query, limit="10", **BOARD)
    seeds["empty_board"] = reply(server, query, **dict(BOARD, mode="3"))
    seeds["error"] = reply(server, insert, name="", score=sent(5), **BOARD)
    seeds["unsent_score"] = reply(server, insert, name="PIP", score="4294967295", **BOARD)
    bound = leaderboard_server.UploadBound(1)
    reply(server, insert, bound, name="PIP", score=sent(7), **BOARD)
    seeds["too_many_uploads"] = reply(server, insert, bound, name="PIP", score=sent(8), **BOARD)
    for name, body in seeds.items():
        with open(os.path.join(folder, name), "wb") as file:
            file.write(body.encode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
