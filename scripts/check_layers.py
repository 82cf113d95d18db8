#!/usr/bin/env python3
"""Checks that no source file and no library crosses the allowed arrows between areas.

    check_layers.py --layers cmake/layers.txt --src src [--graph build/ci/layers_graph.txt]

Areas are folders under src/: "platform/<x>", "nodes/<x>" and "api/<x>" are areas of their own, every other
folder is one. The layers file lists each area with the areas it may use directly ("engine: drama"); an area
may also use whatever those use. A file may include headers of its own area and of the areas it may use; a
library may link the libraries of those areas. Includes are written from src/ ("engine/engine.h"): one
written relative to the including file ("../app/x.h") is reported, and judged by the header it reaches.

The graph file (written by CMake, cmake/Narravel.cmake) has one line per library, "<target> <area> <linked
target>...", and one per library group, "<target> * <member>...": linking a group links each of its members,
and each is judged. Every crossing is printed as "<file>:<line>: <area> may not include <header> (area
<other>)", "<file>:<line>: relative include <header> (write it as <path from src>)" or "<target>: ... may not
link ...", and the exit status is 1 when there is one.
"""
import argparse
import os
import re
import sys

NESTED = ("platform", "nodes", "api")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_layers(path):
    arrows = {}
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if ":" not in line:
                sys.exit(f"{path}:{number}: expected '<area>: <areas it uses>'")
            area, uses = line.split(":", 1)
            area = area.strip()
            if area in arrows:
                sys.exit(f"{path}:{number}: area {area} listed twice")
            arrows[area] = uses.split()
    for area, uses in arrows.items():
        for used in uses:
            if used not in arrows:
                sys.exit(f"{path}: area {area} uses {used}, which is not listed")
    return arrows


def closure(arrows):
    """Every area each area may use, following the arrows; a cycle is an error."""
    reach = {}

    def visit(area, stack):
        if area in reach:
            return reach[area]
        if area in stack:
            sys.exit("layers: cycle through " + " -> ".join(stack + [area]))
        seen = set()
        for used in arrows[area]:
            seen.add(used)
            seen |= visit(used, stack + [area])
        reach[area] = seen
        return seen

    for area in arrows:
        visit(area, [])
    return reach


def area_of(relative):
    parts = relative.replace(os.sep, "/").split("/")
    if len(parts) >= 3 and parts[0] in NESTED:
        return parts[0] + "/" + parts[1]
    if len(parts) >= 2:
        return parts[0]
    return None


def check_includes(src, arrows, reach):
    problems = []
    root = os.path.abspath(src)
    for directory, subdirectories, files in os.walk(src):
        subdirectories.sort()
        for name in sorted(files):
            if not name.endswith((".h", ".hpp", ".cpp", ".cc")):
                continue
            path = os.path.join(directory, name)
            relative = os.path.relpath(path, src)
            area = area_of(relative)
            if area is None:
                continue
            if area not in arrows:
                problems.append(f"{path}:1: area {area} is not in the layers file")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    header = match.group(1)
                    # The compiler looks beside the including file first, so "../app/x.h" reaches another
                    # area without its include root: it is reported and judged by the header it reaches.
                    beside = os.path.abspath(os.path.join(directory, header))
                    if ".." in header.split("/") and os.path.exists(beside):
                        if os.path.commonpath([root, beside]) != root:
                            problems.append(f"{path}:{number}: relative include {header} leaves src/")
                            continue
                        header = os.path.relpath(beside, root).replace(os.sep, "/")
                        problems.append(f"{path}:{number}: relative include {match.group(1)} (write it as {header})")
                    target = area_of(header)
                    # Only headers of an area under src/ are judged; a file's neighbours ("x.h") are its own.
                    if target is None or not os.path.exists(os.path.join(src, header)):
                        continue
                    if target != area and target not in reach[area]:
                        problems.append(f"{path}:{number}: {area} may not include {header} (area {target})")
    return problems


def check_links(graph, arrows, reach):
    problems = []
    area_of_target = {}
    members_of_group = {}
    links = []
    with open(graph, encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if len(fields) < 2:
                continue
            if fields[1] == "*":
                members_of_group[fields[0]] = fields[2:]
                continue
            area_of_target[fields[0]] = fields[1]
            links.append((fields[0], fields[1], fields[2:]))

    def expand(dep, through, seen):
        """The libraries a link to dep brings, with the group each came through (None for a direct link)."""
        if dep not in members_of_group:
            return [(dep, through)]
        if dep in seen:
            return []
        out = []
        for member in members_of_group[dep]:
            out += expand(member, through or dep, seen | {dep})
        return out

    for target, area, deps in links:
        if area not in arrows:
            problems.append(f"{target}: area {area} is not in the layers file")
            continue
        for dep in deps:
            for library, group in expand(dep, None, frozenset()):
                other = area_of_target.get(library)
                if other is None or other == area:
                    continue  # an outside library, an umbrella of the same area, or itself
                if other not in reach[area]:
                    via = f", through {group}" if group else ""
                    problems.append(f"{target}: {area} may not link {library} (area {other}{via})")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--layers", required=True)
    parser.add_argument("--src", required=True)
    parser.add_argument("--graph")
    options = parser.parse_args()
    arrows = read_layers(options.layers)
    reach = closure(arrows)
    problems = check_includes(options.src, arrows, reach)
    if options.graph:
        problems += check_links(options.graph, arrows, reach)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
