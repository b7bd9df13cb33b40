#!/usr/bin/env python3
"""Keeps the rooms of src/ on their floors.

Fails when a source file includes a header of a room that scripts/room-includes.txt does not allow
it (so nothing outside src/app includes app/, and src/gui includes no feature room), and when the
project's libraries link each other in a cycle (read from `cmake --graphviz` of a build folder).

usage: check-structure.py [BUILD_DIR]   (without a build folder only the includes are checked)
"""
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "src")
INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)/[^/"]+"')


def allowed_includes():
    allowed = {}
    with open(os.path.join(ROOT, "scripts", "room-includes.txt"), encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            room, sep, others = line.partition(":")
            if not sep:
                sys.exit(f"room-includes.txt:{number}: expected 'room: rooms...'")
            allowed[room.strip()] = set(others.split())
    return allowed


def include_faults(allowed):
    faults = []
    for folder, _, files in os.walk(SRC):
        room = os.path.relpath(folder, SRC)
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = match.group(1)
                    if target == room or not os.path.isdir(os.path.join(SRC, target)):
                        continue
                    rooms = allowed.get(room, set())
                    if "*" not in rooms and target not in rooms:
                        faults.append(f"src/{room}/{name}:{number}: room {room} may not include {target}/")
    return faults


def library_edges(build_dir):
    with tempfile.TemporaryDirectory() as scratch:
        dot = os.path.join(scratch, "libraries.dot")
        subprocess.run(["cmake", f"--graphviz={dot}", build_dir], check=True, stdout=subprocess.DEVNULL)
        with open(dot, encoding="utf-8") as graph:
            text = graph.read()
    names = dict(re.findall(r'"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"', text))
    edges = {}
    for source, target in re.findall(r'"(node\d+)"\s*->\s*"(node\d+)"', text):
        a, b = names.get(source, source), names.get(target, target)
        if a.startswith("ml_") and b.startswith("ml_"):
            edges.setdefault(a, set()).add(b)
    return edges


def find_cycle(edges):
    state = {}
    path = []

    def visit(node):
        state[node] = "open"
        path.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == "open":
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                cycle = visit(nxt)
                if cycle:
                    return cycle
        path.pop()
        state[node] = "done"
        return None

    for node in sorted(edges):
        if node not in state:
            cycle = visit(node)
            if cycle:
                return cycle
    return None


def main():
    faults = include_faults(allowed_includes())
    if len(sys.argv) > 1:
        edges = library_edges(sys.argv[1])
        if not edges:
            faults.append("no project library found in the build folder's link graph")
        cycle = find_cycle(edges)
        if cycle:
            faults.append("libraries link in a cycle: " + " -> ".join(cycle))
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        sys.exit(1)
    print("structure: rooms and libraries in order")


if __name__ == "__main__":
    main()
