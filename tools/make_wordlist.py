#!/usr/bin/env python3
"""Makes the game's word list, data/misc/dictionary.txt, from Debian's scowl
word lists (package "scowl", installed under /usr/share/dict/scowl).

Only the "english" and "american" words lists of the small, medium and large
sizes (10 to 70) are read: no proper names, abbreviations, contractions or
upper-case lists. A word is kept when it is lower-case ASCII letters only and
at least three letters long. Its scowl size level gives its commonness class;
a word found at several levels keeps the most common one. The output lines are
"WORD class", upper case, sorted in byte order, each ending with a line feed.

The committed list must never change under a player (word indexes are stored
in profiles and sent to leaderboards), so this script is kept to show how the
list was made, not run by the build.

Usage: make_wordlist.py [SCOWL_FOLDER] [OUTPUT_FILE]
"""

import os
import re
import string
import sys

# Size level -> commonness class. Scoring multiplies a word's points by 1 for
# a class of 9 or more, 2 for 5-8, 3 for 1-4 and 5 below 1.
LEVEL_CLASS = {
    10: 10, 20: 10, 35: 10,  # small: everyday words, x1
    40: 6, 50: 6,            # medium, x2
    55: 3, 60: 3,            # large, x3
    70: 0,                   # large, rarest, x5
}
CATEGORIES = ("english", "american")

# Words that award rules look for; the list must hold every one of them.
REQUIRED = ("FUCK", "SHIT", "DAMN", "HELL",
            "SKIM", "TILE", "WORD", "LETTER", "SPELL", "GAME")

WORD = re.compile(rb"^[a-z]{3,}$")


def read_words(folder):
    classes = {}
    for category in CATEGORIES:
        for level, value in sorted(LEVEL_CLASS.items()):
            path = os.path.join(folder, "%s-words.%d" % (category, level))
            if not os.path.exists(path):
                continue
            with open(path, "rb") as f:
                for line in f:
                    word = line.strip()
                    if not WORD.match(word):
                        continue
                    word = word.upper()
                    if classes.get(word, -1) < value:
                        classes[word] = value
    return classes


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/dict/scowl"
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    output = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        root, "data", "misc", "dictionary.txt")

    classes = read_words(folder)
    words = sorted(classes)  # bytes sort in byte order
    starts = {w[:1].decode() for w in words}
    missing = [c for c in string.ascii_uppercase if c not in starts]
    if missing:
        sys.exit("no word begins with " + " ".join(missing))
    absent = [w for w in REQUIRED if w.encode() not in classes]
    if absent:
        sys.exit("missing required words: " + " ".join(absent))

    os.makedirs(os.path.dirname(output), exist_ok=True)
    with open(output, "wb") as f:
        for w in words:
            f.write(w + b" %d\n" % classes[w])
    print("%d words written to %s" % (len(words), output))


if __name__ == "__main__":
    main()
