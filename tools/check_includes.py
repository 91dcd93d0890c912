#!/usr/bin/env python3
"""Checks that every #include of the sources keeps to the layers.

Each layer is a library of the build with its source folders and the layers it links
(--layer TARGET:FOLDER[+FOLDER...]:DEP1,DEP2, as CMake passes them). A file may include headers of its
own layer and of the layers it links, directly or not. On top of the links, the house rules hold
whatever the links say: sdk never includes engine or game, engine never includes game; the game's
layers go game/core, then the world (game/world, game/ai, game/quests), then game/play, then game/ui,
then game/script, and none of the lower ones includes a higher one. SDL headers are included in
sdk/backend/sdl only.

The tests mirror the sources (tests/game/world holds the world's tests), and the house rules hold for them as for
the folder they mirror: a test of the world includes nothing of game/play, whether a header of the game or a
fixture of tests/game/play. The few exceptions are named in TEST_EXCEPTIONS with their reason.

Usage: check_includes.py ROOT --layer TARGET:FOLDERS:DEPS [--layer ...]
Prints one line per include across the rules and exits 1 when there is any.
"""

import argparse
import os
import re
import sys

# The game's layers from the bottom up; a folder never includes the folders of a layer above its own.
GAME_ORDER = [
    ["game/core"],
    ["game/world", "game/ai", "game/quests"],
    ["game/play"],
    ["game/ui"],
    ["game/script"],
]

# (folder, folder it must never include): the rules, independent of what the build links.
NEVER = [
    ("sdk", "engine"), ("sdk", "game"),
    ("engine", "game"),
] + [(low, high) for i, lower in enumerate(GAME_ORDER) for low in lower
     for higher in GAME_ORDER[i + 1:] for high in higher]
SDL_HOME = "sdk/backend/sdl"
TESTS = "tests"
# (test file, header it may include against the rules): why.
TEST_EXCEPTIONS = {
    # The settings run the game's scripts, which call the game's Lua globals: the fixture registers them as the
    # program does at start-up, so that the settings' tests run the real scripts.
    ("tests/game/core/SettingsFixture.h", "game/script/MGScriptRegistry.h"),
}
SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def under(path, folder):
    return path == folder or path.startswith(folder + "/")


def parse_layers(specs):
    """TARGET -> (its folders, the targets it links)."""
    layers = {}
    for spec in specs:
        target, folders, deps = spec.split(":", 2)
        layers[target] = ([f.strip("/") for f in folders.split("+") if f], [d for d in deps.split(",") if d])
    return layers


def reachable_folders(layers):
    """For each layer folder, the folders it may include: those of its own layer and of every layer it links."""
    allowed = {}
    for target, (folders, _) in layers.items():
        seen, todo = set(), [target]
        while todo:
            t = todo.pop()
            if t in seen or t not in layers:
                continue
            seen.add(t)
            todo.extend(layers[t][1])
        reach = {f for t in seen for f in layers[t][0]}
        for folder in folders:
            allowed[folder] = reach
    return allowed


def owner(path, folders):
    """The layer folder a path belongs to (the longest that holds it), or None."""
    best = None
    for folder in folders:
        if under(path, folder) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def broken_rule(src, dst):
    for a, b in NEVER:
        if under(src, a) and under(dst, b):
            return "%s never includes %s" % (a, b)
    return None


def mirrored(path):
    """The source path a test path mirrors (tests/game/world/X -> game/world/X), or the path itself."""
    return path[len(TESTS) + 1:] if under(path, TESTS) else path


def check_tests(root, top_folders):
    """The house rules on the tests, each test file taken for the folder it mirrors."""
    problems = []
    tests_root = os.path.join(root, TESTS)
    for dirpath, dirnames, filenames in os.walk(tests_root):
        dirnames.sort()
        for name in sorted(filenames):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            full = os.path.join(dirpath, name)
            rel = os.path.relpath(full, root).replace(os.sep, "/")
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or m.group(1) != '"':
                        continue
                    target = m.group(2)
                    if target.split("/")[0] not in top_folders or (rel, target) in TEST_EXCEPTIONS:
                        continue
                    rule = broken_rule(mirrored(rel), mirrored(target))
                    if rule:
                        problems.append("%s:%d: %s (%s, nor do its tests)" % (rel, number, m.group(0).strip(), rule))
    return problems


def check(root, layers):
    problems = []
    folders = [folder for owned, _ in layers.values() for folder in owned]
    allowed = reachable_folders(layers)
    tops = {f.split("/")[0] for f in folders}

    # A link the rules forbid is wrong whatever the code includes today.
    for target, (owned, deps) in sorted(layers.items()):
        for dep in deps:
            if dep not in layers:
                continue
            for folder in owned:
                for other in layers[dep][0]:
                    rule = broken_rule(folder, other)
                    if rule:
                        problems.append("%s links %s, but %s" % (target, dep, rule))

    top_folders = {name for name in os.listdir(root) if os.path.isdir(os.path.join(root, name))}
    for top in sorted(tops):
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                home = owner(rel, folders)
                if home is None:
                    problems.append("%s: not in any library's folder" % rel)
                    continue
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        kind, target = m.groups()
                        where = "%s:%d: %s" % (rel, number, m.group(0).strip())
                        if kind == "<":
                            if target.startswith("SDL") and not under(rel, SDL_HOME):
                                problems.append("%s (SDL is included in %s only)" % (where, SDL_HOME))
                            continue
                        first = target.split("/")[0]
                        if first not in top_folders:
                            continue
                        dst = owner(target, folders)
                        rule = broken_rule(rel, target)
                        if rule:
                            problems.append("%s (%s)" % (where, rule))
                        elif dst is None:
                            problems.append("%s (not a header of any library)" % where)
                        elif dst not in allowed[home]:
                            problems.append("%s (%s does not link %s)" % (where, home, dst))
    return problems + check_tests(root, top_folders)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root")
    parser.add_argument("--layer", action="append", default=[], required=True)
    args = parser.parse_args()
    problems = check(args.root, parse_layers(args.layer))
    for p in problems:
        print(p)
    if problems:
        print("%d include(s) across the layer rules" % len(problems))
        sys.exit(1)
    print("every include keeps to the layers")


if __name__ == "__main__":
    main()
