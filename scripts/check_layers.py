#!/usr/bin/env python3
"""Checks that every #include in the sources points down the layer order.

    scripts/check_layers.py [ROOT]     exits 1 and lists each upward include, 0 when none

The order, lowest first (docs/ARCHITECTURE.md explains it):

    engine/ -> contracts/ -> foundation/ -> backend/ -> shell/
            -> match/ -> meta/ services/ -> startup/ -> app/

A file may include its own layer and every layer below it, with two narrower rules:
engine/ includes only engine/, and contracts/ (declarations only) includes nothing but
engine/core/ and the standard library. meta/ and services/ share one level. Sources never
include tests/. Code under tests/, bench/ and fuzz/ may include anything and is not checked.

Inside match/ the modules have an order of their own, lowest first:

    net/schema -> net/connection -> core -> players -> arena -> bots -> composition

A match module includes itself and the modules below it; a folder of match/ outside this list
fails the check until it is given its place.
"""
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")

# (layer, the layers its files may include). The first prefix that matches a path names its
# layer.
BELOW_BACKEND = ["engine", "contracts", "foundation", "backend"]
LAYERS = [
    ("engine", ["engine"]),
    ("contracts", ["engine/core", "contracts"]),  # declarations may use one another
    ("foundation", ["engine", "contracts", "foundation"]),
    ("backend", BELOW_BACKEND),
    ("shell", BELOW_BACKEND + ["shell"]),
    ("match", BELOW_BACKEND + ["shell", "match"]),
    ("meta", BELOW_BACKEND + ["shell", "match", "meta", "services"]),
    ("services", BELOW_BACKEND + ["shell", "match", "meta", "services"]),
    ("startup", BELOW_BACKEND + ["shell", "match", "meta", "services", "startup"]),
    ("app", BELOW_BACKEND + ["shell", "match", "meta", "services", "startup", "app"]),
]

# match/'s modules, lowest first: each may include itself and those before it.
MATCH_MODULES = ["match/net/schema", "match/net/connection", "match/core", "match/players", "match/arena", "match/bots",
                 "match/client", "match/composition"]

# Folders a quoted include is taken to be rooted at.
ROOTS = ("engine", "contracts", "foundation", "backend", "shell", "match", "meta", "services", "startup", "app",
         "tests", "bench", "fuzz")

# The C++ standard library (and the C headers it carries): what contracts/ may take in <...>.
STD_HEADERS = set("""
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp
csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception
execution expected filesystem format forward_list fstream functional future initializer_list iomanip
ios iosfwd iostream istream iterator latch limits list locale map memory memory_resource mutex new
numbers numeric optional ostream queue random ranges ratio regex scoped_allocator semaphore set
shared_mutex source_location span sstream stack stdexcept stop_token streambuf string string_view
syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set
utility valarray variant vector version
""".split())

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(path):
    """The layer (and its rule) of a repository-relative path, or None outside the layers."""
    for name, allowed in LAYERS:
        if path == name or path.startswith(name + "/"):
            return name, allowed
    return None


def within(path, folder):
    return path == folder or path.startswith(folder + "/")


def match_module(path):
    """The index of the match module holding `path` in MATCH_MODULES, or None when it has none."""
    for index, module in enumerate(MATCH_MODULES):
        if within(path, module):
            return index
    return None


def resolve(root, including, target):
    """The repository-relative path a quoted include names, or None for a header outside."""
    first = target.split("/", 1)[0]
    if first in ROOTS:
        return os.path.normpath(target)
    local = os.path.normpath(os.path.join(os.path.dirname(including), target))
    if os.path.exists(os.path.join(root, local)):
        return local
    return None


def check_file(root, rel):
    layer = layer_of(rel)
    if layer is None:
        return []
    name, allowed = layer
    problems = []
    own_module = match_module(rel) if name == "match" else None
    if name == "match" and own_module is None:
        problems.append("%s: match/ has no module %s/ in its order (scripts/check_layers.py MATCH_MODULES)"
                        % (rel, os.path.dirname(rel)))
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, target = m.groups()
            where = "%s:%d: " % (rel, number)
            if kind == "<":
                if name == "contracts" and target not in STD_HEADERS:
                    problems.append(where + "contracts/ includes only engine/core/, contracts/ and the standard "
                                    "library, not <%s>" % target)
                continue
            path = resolve(root, rel, target)
            if path is None:
                if name == "contracts":
                    problems.append(where + "contracts/ includes only engine/core/, contracts/ and the standard "
                                    "library, not \"%s\"" % target)
                continue
            if path.startswith(".."):
                problems.append(where + "\"%s\" leaves the repository" % target)
                continue
            if within(path, "tests") or within(path, "bench") or within(path, "fuzz"):
                problems.append(where + "sources never include %s" % path)
                continue
            ok = any(within(path, a) for a in allowed)
            if not ok:
                problems.append(where + "%s/ may not include %s (upward in the layer order)" % (name, path))
                continue
            target_module = match_module(path) if own_module is not None else None
            if target_module is not None and target_module > own_module:
                problems.append(where + "%s/ may not include %s (upward in match/'s module order)"
                                % (MATCH_MODULES[own_module], path))
    return problems


def check_tree(root):
    problems = []
    for top, _ in LAYERS:
        base = os.path.join(root, top)
        if not os.path.isdir(base) or "/" in top:
            continue
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for filename in sorted(filenames):
                if filename.endswith(SOURCE_SUFFIXES):
                    rel = os.path.relpath(os.path.join(dirpath, filename), root)
                    problems.extend(check_file(root, rel))
    return problems


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    problems = check_tree(os.path.abspath(root))
    for p in problems:
        print(p)
    if problems:
        print("%d include(s) point up the layer order (see docs/ARCHITECTURE.md)" % len(problems))
        return 1
    print("layer order: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
