#!/usr/bin/env python3
"""The time limit of a whole-program test, drawn from its own waits: the sum
of the bounds (in seconds) of every wait the script runs, plus a margin for
the steps between them. CMake gives each test under tests/program this limit,
so that a test whose every stage passes within its bound never runs out of
time, however busy the machine.

A wait is a line that starts (after any VAR=value prefixes) with one of the
waits of windowlib.bash and its bound as a plain number, or a call of
"timeout" with its bound; a line that calls a function of windowlib.bash
counts that function's own waits. A wait whose bound is no plain number, or
that sits inside a loop, has no known total: the script is refused.

Usage: timelimit.py SCRIPT [LIBRARY]  (LIBRARY: windowlib.bash beside SCRIPT)
Prints the limit in whole seconds."""
import os
import re
import sys

WAITS = ("wait_until", "wait_for", "wait_line", "wait_ended")
# What a test spends beside its waits: starting its own X server, the clicks
# and key presses between stages, the last try of each wait (a screenshot and
# its measure, after the bound has run out), copying data, the game's exit.
MARGIN_SECONDS = 30
MARGIN_PER_WAIT = 2

FUNCTION_START = re.compile(r"^(\w+)\(\) \{\s*$")
ONE_LINE_FUNCTION = re.compile(r"^(\w+)\(\) \{ (.*); \}$")
ASSIGNMENT = re.compile(r"^\w+=\S*$")
LOOP_START = re.compile(r"^\s*(for|while|until)\b.*\bdo\s*$")
LOOP_END = re.compile(r"^\s*done\b")
TIMEOUT = re.compile(r"\btimeout\s+(?:-s\s+\w+\s+)?(\S+)")


class Refused(Exception):
    pass


def code_lines(text):
    """The lines of a script, comments and blank lines dropped."""
    for number, line in enumerate(text.splitlines(), 1):
        stripped = line.split(" #")[0].rstrip() if not line.lstrip().startswith("#") else ""
        if stripped.strip():
            yield number, stripped


def functions(text):
    """The bodies (lists of numbered lines) of the functions a script defines
    over several lines, by name."""
    bodies, name = {}, None
    for number, line in code_lines(text):
        if name is None:
            match = FUNCTION_START.match(line)
            if match:
                name, bodies[match.group(1)] = match.group(1), []
            match = ONE_LINE_FUNCTION.match(line)
            if match:
                bodies[match.group(1)] = [(number, match.group(2))]
        elif line == "}":
            name = None
        else:
            bodies[name].append((number, line))
    return bodies


def wait_seconds(lines, helpers, where):
    """(seconds, waits) of lines: the bounds of the waits they run and how
    many there are; helpers: (seconds, waits) of the functions they may call."""
    seconds = waits = depth = 0
    for number, line in lines:
        if LOOP_START.match(line):
            depth += 1
        words = line.split()
        while words and ASSIGNMENT.match(words[0]):
            words = words[1:]
        bound = None
        if words and words[0] in WAITS:
            bound = words[1] if len(words) > 1 else ""
        elif TIMEOUT.search(line):
            bound = TIMEOUT.search(line).group(1)
        if bound is not None:
            if not bound.isdigit():
                raise Refused(f"{where}:{number}: a wait's bound is no plain number: {line.strip()}")
            if depth:
                raise Refused(f"{where}:{number}: a wait inside a loop: {line.strip()}")
            seconds, waits = seconds + int(bound), waits + 1
        elif words and words[0] in helpers:
            if depth and helpers[words[0]][1]:
                raise Refused(f"{where}:{number}: a wait inside a loop: {line.strip()}")
            seconds, waits = seconds + helpers[words[0]][0], waits + helpers[words[0]][1]
        if LOOP_END.match(line):
            depth -= 1
    return seconds, waits


def limit(script, library):
    helpers = {}
    sources = [library] if library and os.path.exists(library) else []
    for path in sources + [script]:
        text = open(path).read()
        for name, body in functions(text).items():
            if name not in WAITS:
                helpers[name] = wait_seconds(body, helpers, path)
    body = [(n, line) for n, line in code_lines(open(script).read())]
    # The lines outside the script's own function definitions.
    inside, top = False, []
    for number, line in body:
        if not inside and FUNCTION_START.match(line):
            inside = True
        elif inside and line == "}":
            inside = False
        elif not inside and not ONE_LINE_FUNCTION.match(line):
            top.append((number, line))
    seconds, waits = wait_seconds(top, helpers, script)
    return seconds + MARGIN_SECONDS + MARGIN_PER_WAIT * waits


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    script = sys.argv[1]
    library = sys.argv[2] if len(sys.argv) == 3 else os.path.join(os.path.dirname(script), "windowlib.bash")
    try:
        print(limit(script, library))
    except Refused as refusal:
        sys.exit(f"timelimit.py: {refusal}")


if __name__ == "__main__":
    main()
