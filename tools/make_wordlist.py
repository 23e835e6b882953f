#!/usr/bin/env python3
"""Makes the game's word list, data/misc/dictionary.txt, from Debian's scowl
word lists (package "scowl", installed under /usr/share/dict/scowl), leaving
out slurs with the help of Debian's WordNet (package "wordnet-base", installed
under /usr/share/wordnet) and of our own list, tools/wordlist_excluded.txt.

Only the "english" and "american" words lists of the small, medium and large
sizes (10 to 70) are read: no proper names, abbreviations, contractions or
upper-case lists. A word is kept when it is lower-case ASCII letters only and
at least three letters long. Its scowl size level gives its commonness class;
a word found at several levels keeps the most common one. The output lines are
"WORD class", upper case, sorted in byte order, each ending with a line feed.

Slurs are left out:
- WordNet files some senses under the usage domains "ethnic slur" and
  "disparagement" (";u" pointers to those synsets in its data files, or "-u"
  pointers from them). A word goes when it has WordNet senses and every one of
  them carries such a label.
- A word goes when it is in tools/wordlist_excluded.txt.
- A word goes when it is an inflection of a word that went (found with
  WordNet's own rules: its exception lists and suffix rules, noun rules for
  noun senses and so on; noun and verb rules for our own words) and WordNet
  knows no sense of it, or of another word it inflects, that is free of the
  labels.
Every word that goes is written to tools/wordlist_removed.txt with the reason,
so the tests can check the list without WordNet installed.

The committed list must never change under a player (word indexes are stored
in profiles and sent to leaderboards), so this script is kept to show how the
list was made, not run by the build.

Usage: make_wordlist.py [SCOWL_FOLDER] [OUTPUT_FILE] [WORDNET_FOLDER]
"""

import collections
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

# Words that award rules look for (Foul Mouth, Big Fan) and a few the tests
# use; the list must hold every one of them.
REQUIRED = ("FUCK", "SHIT", "DAMN", "HELL",
            "BISCUIT", "MUFFIN", "PICKLE", "WAFFLE", "NOODLE", "PRETZEL",
            "SKIM", "TILE", "WORD", "LETTER", "SPELL", "GAME")

WORD = re.compile(rb"^[a-z]{3,}$")

# WordNet's parts of speech, their files and their suffix rules (inflected
# ending, base ending), as its own morphology code applies them.
POS_FILES = {"n": "noun", "v": "verb", "a": "adj", "r": "adv"}
SUFFIXES = {
    "n": (("s", ""), ("ses", "s"), ("xes", "x"), ("zes", "z"), ("ches", "ch"),
          ("shes", "sh"), ("men", "man"), ("ies", "y")),
    "v": (("s", ""), ("ies", "y"), ("es", "e"), ("es", ""), ("ed", "e"),
          ("ed", ""), ("ing", "e"), ("ing", "")),
    "a": (("er", ""), ("est", ""), ("er", "e"), ("est", "e")),
    "r": (),
}
# Our own words are nouns or verbs; reading them as adjectives would take
# "SPICER" for a comparative.
OUR_POS = ("n", "v")
# The usage-domain synsets whose members are slurs, named by a word of each.
SLUR_DOMAINS = ("ethnic_slur", "disparagement")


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


def lemma(text):
    """A data-file word as the index files write it: lower case, without an
    adjective's position marker such as "(a)" or "(p)"."""
    return re.sub(r"\(\w+\)$", "", text).lower()


def read_synsets(folder):
    """(offset, pos) -> (lemmas, pointers); satellite adjectives count as
    adjectives, as the pointers name them."""
    synsets = {}
    for pos, name in POS_FILES.items():
        with open(os.path.join(folder, "data." + name), encoding="latin-1") as f:
            for line in f:
                if line.startswith(" "):
                    continue  # licence header
                fields = line.split("|")[0].split()
                count = int(fields[3], 16)
                lemmas = [lemma(fields[4 + 2 * i]) for i in range(count)]
                at = 4 + 2 * count
                pointers = []
                for i in range(int(fields[at])):
                    symbol, offset, target_pos, words = fields[at + 1 + 4 * i:at + 5 + 4 * i]
                    pointers.append((symbol, (offset, "a" if target_pos == "s" else target_pos), words))
                synsets[(fields[0], pos)] = (lemmas, pointers)
    return synsets


def slur_labels(synsets):
    """(offset, pos) -> the lemmas of that synset labelled as slurs."""
    domains = {key for key, (lemmas, pointers) in synsets.items()
               if key[1] == "n" and any(w in SLUR_DOMAINS for w in lemmas)
               and any(p[0] == "-u" for p in pointers)}
    if len(domains) != len(SLUR_DOMAINS):
        sys.exit("WordNet's slur usage domains not found")
    labels = collections.defaultdict(set)

    def label(key, number):
        lemmas = synsets[key][0]
        labels[key].update(lemmas if number == 0 else lemmas[number - 1:number])

    for key, (lemmas, pointers) in synsets.items():
        for symbol, target, words in pointers:
            if symbol == ";u" and target in domains:
                label(key, int(words[:2], 16))  # source word, 00 = all
            elif symbol == "-u" and key in domains:
                label(target, int(words[2:], 16))  # target word, 00 = all
    return labels


def read_senses(folder, labels):
    """pos -> lemma -> one flag per sense, true when the sense is labelled."""
    senses = {}
    for pos, name in POS_FILES.items():
        senses[pos] = {}
        with open(os.path.join(folder, "index." + name), encoding="latin-1") as f:
            for line in f:
                if line.startswith(" "):
                    continue
                fields = line.split()
                word = fields[0]
                offsets = fields[6 + int(fields[3]):]
                senses[pos][word] = [word in labels.get((o, pos), ()) for o in offsets]
    return senses


def read_exceptions(folder):
    """pos -> inflected form -> its bases."""
    exceptions = {}
    for pos, name in POS_FILES.items():
        exceptions[pos] = {}
        with open(os.path.join(folder, name + ".exc"), encoding="latin-1") as f:
            for line in f:
                fields = line.split()
                exceptions[pos][fields[0]] = fields[1:]
    return exceptions


def bases(word, pos, exceptions):
    found = set(exceptions[pos].get(word, ()))
    for ending, base in SUFFIXES[pos]:
        if word.endswith(ending) and len(word) > len(ending):
            found.add(word[:len(word) - len(ending)] + base)
    found.discard(word)
    return found


def read_excluded(path):
    words = set()
    with open(path, encoding="ascii") as f:
        for line in f:
            word = line.split("#")[0].strip()
            if word:
                words.add(word.lower())
    return words


def removal_reason(word, senses, exceptions, excluded, slurs):
    """Why a lower-case word goes, or None when it stays. WordNet is asked
    first, so that our list counts only what WordNet misses."""
    # Every reading of the word: its own senses, and those of each word it
    # may inflect. An inflection goes when all its readings are slurs.
    clean, wordnet_base, our_base = False, None, None
    for pos in POS_FILES:
        if any(not flag for flag in senses[pos].get(word, ())):
            clean = True
        for base in sorted(bases(word, pos, exceptions)):
            flags = senses[pos].get(base, ())
            if flags and all(flags):
                wordnet_base = wordnet_base or base
            elif base in excluded and pos in OUR_POS:
                our_base = our_base or base
            elif flags:
                clean = True
    if word in slurs:
        return "WordNet"
    if wordnet_base and not clean:
        return "WordNet, inflects " + wordnet_base.upper()
    if word in excluded:
        return "ours"
    if our_base and not clean:
        return "ours, inflects " + our_base.upper()
    return None


def remove_slurs(classes, wordnet, excluded):
    synsets = read_synsets(wordnet)
    senses = read_senses(wordnet, slur_labels(synsets))
    exceptions = read_exceptions(wordnet)
    slurs = set()
    for pos in POS_FILES:
        slurs.update(w for w, flags in senses[pos].items() if all(flags))
    # A word with a clean sense in another part of speech stays.
    slurs = {w for w in slurs
             if all(all(senses[pos].get(w, (True,))) for pos in POS_FILES)}
    removed = {}
    for word in list(classes):
        reason = removal_reason(word.decode().lower(), senses, exceptions, excluded, slurs)
        if reason:
            removed[word] = reason
            del classes[word]
    return removed


def write_removed(path, removed):
    counts = collections.Counter(r.split(",")[0] for r in removed.values())
    with open(path, "w", encoding="ascii") as f:
        f.write("# Written by tools/make_wordlist.py: every word it left out of\n"
                "# data/misc/dictionary.txt, and why (\"WordNet\": all its WordNet\n"
                "# senses are labelled ethnic slur or disparagement; \"ours\": it is in\n"
                "# tools/wordlist_excluded.txt; \"inflects\": a form of such a word).\n"
                "# %d words: %d through WordNet, %d through our list.\n"
                % (len(removed), counts["WordNet"], counts["ours"]))
        for word in sorted(removed):
            f.write("%s %s\n" % (word.decode(), removed[word]))
    return counts


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/dict/scowl"
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    output = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        root, "data", "misc", "dictionary.txt")
    wordnet = sys.argv[3] if len(sys.argv) > 3 else "/usr/share/wordnet"
    if not os.path.isdir(wordnet):
        sys.exit("WordNet not found in %s (Debian package wordnet-base)" % wordnet)

    classes = read_words(folder)
    excluded = read_excluded(os.path.join(here, "wordlist_excluded.txt"))
    removed = remove_slurs(classes, wordnet, excluded)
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
    counts = write_removed(os.path.join(here, "wordlist_removed.txt"), removed)
    print("%d words written to %s; %d left out (%d through WordNet, %d through our list)"
          % (len(words), output, len(removed), counts["WordNet"], counts["ours"]))


if __name__ == "__main__":
    main()
