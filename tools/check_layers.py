#!/usr/bin/env python3
"""Checks that the sources keep to their layers.

Every file under src/ belongs to a module (a .cpp with its .h counts as one)
and every module to a layer, listed below from the bottom up. A file may
include files of its own layer and of the layers its layer may use, never one
above; inside a layer the modules include one another without a circle. Every
include that breaks either rule is printed with its file and line, and the
exit status is then 1.

    python3 tools/check_layers.py [--root DIR]
"""

import argparse
import os
import re
import sys

# The layers, bottom up: name, what it may use besides itself, its modules
# (paths under src/ without the extension).
LAYERS = [
    ("framework", [], [
        "qvf/globals", "qvf/qvf", "qvf/gfx_mode", "qvf/input", "qvf/view", "qvf/draw", "qvf/bitmap",
        "qvf/resource", "qvf/atlas", "qvf/font", "qvf/animation", "qvf/music", "qvf/sound", "qvf/gui",
        "qvf/rng", "qvf/file", "qvf/file_utils", "qvf/safe_file", "qvf/menu", "qvf/windows", "qvf/android",
        "qvf/debug", "qvf/qvnet", "qvf/leaderboard", "qvf/collision", "qvf/end_request",
    ]),
    ("toolkit", ["framework"], [
        "qvf/tilemap", "qvf/collision_tilemap", "qvf/vector", "qvf/controller", "qvf/primitives",
    ]),
    ("core", ["framework"], [
        "globals", "palette", "color", "layout", "assets", "game",
    ]),
    ("services", ["core", "framework"], [
        "dictionary", "text", "message", "options", "music", "particle", "menu",
    ]),
    ("model", ["services", "core", "framework"], [
        "board", "level", "scenery", "profile", "award", "data", "video_mode",
    ]),
    ("play", ["model", "services", "core", "framework"], [
        "game_end", "sprite_slot", "hazard", "sprite", "player_input", "player", "leaderboards", "play",
    ]),
    ("look", ["play", "model", "services", "core", "framework"], [
        "screen", "scenery_cover", "scenery_renderer", "title_backdrop",
    ]),
    ("scenes", ["look", "play", "model", "services", "core", "framework"], [
        "cinema", "cinema_state", "pause", "music_mode", "tutorial",
    ]),
    ("front end", ["scenes", "look", "play", "model", "services", "core", "framework"], [
        "credits", "privacy", "logo", "tutorial_menu", "pause_menu", "end_menus", "leaderboard_menu",
        "profile_menu", "menu_proc", "tally", "game_over", "title", "front_end",
    ]),
    ("spine", ["front end", "scenes", "look", "play", "model", "services", "core", "framework"], [
        "skimtile", "state", "init", "exit", "main",
    ]),
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def module_of(path):
    return os.path.splitext(path)[0]


def read_sources(src):
    """Every .cpp and .h under src, as paths relative to it."""
    found = []
    for folder, _, files in os.walk(src):
        for name in files:
            if name.endswith((".cpp", ".h")):
                found.append(os.path.relpath(os.path.join(folder, name), src).replace(os.sep, "/"))
    return sorted(found)


def includes_of(src, path):
    """(line number, included path under src) of each quoted include that names a file of src.

    A quoted include is looked up as the compiler looks it up: in the folder
    of the file that includes it first, then in the include folder (src/).
    The first file found is the one read, even when it lies outside src (it
    is then no file of a layer)."""
    result = []
    with open(os.path.join(src, path), encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            name = match.group(1)
            for folder in (os.path.dirname(path), ""):
                found = os.path.normpath(os.path.join(folder, name))
                if not os.path.isfile(os.path.join(src, found)):
                    continue
                if not os.path.isabs(found) and found != os.pardir and not found.startswith(os.pardir + os.sep):
                    result.append((number, found.replace(os.sep, "/")))
                break
    return result


def circles(edges):
    """The strongly connected groups of more than one module (Tarjan)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for other in sorted(edges.get(node, ())):
            if other not in index:
                visit(other)
                low[node] = min(low[node], low[other])
            elif other in on_stack:
                low[node] = min(low[node], index[other])
        if low[node] == index[node]:
            group = []
            while True:
                other = stack.pop()
                on_stack.discard(other)
                group.append(other)
                if other == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    sys.setrecursionlimit(10000)
    for node in sorted(edges):
        if node not in index:
            visit(node)
    return groups


def check(src):
    """The list of problems found, each one line of text."""
    layer_of, rank, may_use = {}, {}, {}
    for position, (name, uses, modules) in enumerate(LAYERS):
        rank[name] = position
        may_use[name] = set(uses) | {name}
        for module in modules:
            layer_of[module] = name

    problems = []
    sources = read_sources(src)
    edges, where = {}, {}
    for path in sources:
        module = module_of(path)
        if module not in layer_of:
            problems.append("src/%s: in no layer (add its module to tools/check_layers.py)" % path)
            continue
        layer = layer_of[module]
        for number, included in includes_of(src, path):
            target = module_of(included)
            if target == module or target not in layer_of:
                continue
            other = layer_of[target]
            if other not in may_use[layer]:
                direction = "up to" if rank[other] > rank[layer] else "across to"
                problems.append("src/%s:%d: includes %s: layer %s may not use layer %s (runs %s it)"
                                % (path, number, included, layer, other, direction))
            elif other == layer:
                edges.setdefault(module, set()).add(target)
                where.setdefault((module, target), []).append("src/%s:%d" % (path, number))

    for group in circles(edges):
        members = set(group)
        problems.append("circle of %d modules in layer %s: %s"
                        % (len(group), layer_of[group[0]], ", ".join(group)))
        for module in group:
            for target in sorted(edges.get(module, ())):
                if target in members:
                    for place in where[(module, target)]:
                        problems.append("  %s: includes %s" % (place, target))
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                        help="the repository to check (default: this one)")
    args = parser.parse_args()
    src = os.path.join(args.root, "src")
    if not os.path.isdir(src):
        print("no src folder under %s" % args.root)
        return 2
    problems = check(src)
    for problem in problems:
        print(problem)
    if problems:
        print("%d problem(s): see the README's Layout section for the layers" % len(problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
