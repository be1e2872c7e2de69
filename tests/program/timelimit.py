#!/usr/bin/env python3
"""The time limit of a whole-program test, drawn from its own waits: the sum
of the bounds (in seconds) of every wait the script runs, plus a margin for
the steps between them. CMake gives each test under tests/program this limit,
so that a test whose every stage passes within its bound never runs out of
time, however busy the machine.

A wait is one of the waits of windowlib.bash with its bound as a plain
number, or "timeout" with its bound; a call of a function (of the script or
of windowlib.bash) counts that function's own waits. A wait or such a call
is counted only where it surely runs at most once each time its function or
script runs: as a command of its own (after any VAR=value prefixes, and for
"timeout" an "env" with its -u and -i), outside any if, case, loop, { }
group or ( ) subshell, not after && or ||, not in a pipeline or in the
background. It may end an && / || list: "wait_for 30 ... || fail ...".
Anywhere else (a condition, a loop, a list, an argument, a substitution,
a here-document) the name of a wait makes the script refused,
as do a bound that is no plain number, a function that calls itself, a
waiting function defined twice, and blocks the reader cannot follow: a
limit is printed only when every wait is counted. A variable's name
($stage, ${stage}, stage=...) is no mention of a function, nor is a word
inside quotes ("the stage failed"); a substitution is read whole, in quotes
or not, and a word that is one name in quotes ("stage", 'stage') is that
name, as it is to bash.

The reader reads the script, the library (windowlib.bash beside the script)
and ownxserver.bash where a file read sources it, from beside that file. A
script that sources any other file (by source or .) is refused: that file's
waits would go uncounted. A sourced file is known by the last part of its
path.

The reader splits the script into words and operators as bash does (quotes,
substitutions, here-documents and comments read whole) and follows the
blocks by their reserved words, wherever the lines break; it does not run
or expand anything.

Usage: timelimit.py SCRIPT [LIBRARY]  (LIBRARY: windowlib.bash beside SCRIPT)
Prints the limit in whole seconds, or the refusal (file:line and the form)
with a non-zero exit status."""
import os
import re
import sys
from collections import namedtuple

WAITS = ("wait_until", "wait_for", "wait_line", "wait_ended")
# Files a script may source beside it, read as the script is: the start of
# the test's own X server, which sources the library in turn.
READ_BESIDE = ("ownxserver.bash",)
# What a test spends beside its waits: starting its own X server, the clicks
# and key presses between stages, the last try of each wait (a screenshot and
# its measure, after the bound has run out), copying data, the game's exit.
MARGIN_SECONDS = 30
MARGIN_PER_WAIT = 2

# Operators that end a command, longest first.
OPERATORS = ("&&", "||", ";;&", ";;", ";&", "|&", ";", "|", "&", "(", ")")
REDIRECTION = re.compile(r"\d*(?:<<<|<<-|<<|>>|<>|>&|<&|&>>|&>|>\||<|>)")
WORD_ENDS = " \t\n;&|()<>"
ASSIGNMENT = re.compile(r"[A-Za-z_]\w*(?:\[[^]]*\])?\+?=")
PLAIN_NAME = re.compile(r"[\w.:+-]+")
VARIABLE = re.compile(r"\$(?:\{[#!]?)?([A-Za-z_]\w*)")
# A word, or a value or an element of an array, that is one name in quotes.
QUOTED_NAME = re.compile(r"""(?:^|(?<=[\s(=]))(["'])([\w.:+-]+)\1(?=[\s)]|$)""")
# After these operators the next command starts a list of its own.
LIST_STARTS = (";", "\n", "&", "(", ";;", ";&", ";;&")
# Why a wait in a block cannot be counted, by the block's kind.
BLOCK_FORMS = {"if": "inside an if block", "case": "inside a case block", "loop": "inside a loop",
               "{": "inside a { } group", "(": "inside a ( ) subshell"}
UNCLOSED = {"if": "if without fi", "case": "case without esac", "loop": "a loop without done",
            "{": "{ without }", "(": "( without )", "function": "a function without a body"}
AS_WORD = "as an argument, in a string or in a substitution"
RULE = ("a wait is counted only as a command of its own that runs once: outside if, case, loops, "
        "groups and subshells, not after && or ||, not in a pipeline")

Token = namedtuple("Token", "kind text line")  # kind: word, operator, redirection, newline, heredoc
Step = namedtuple("Step", "name seconds where line")  # seconds None: a call of a function


class Refused(Exception):
    pass


class Block:
    """A block open at a command: its kind (if, case, loop, {, ( or
    function), the line it opens on, and for a function its name and the
    steps of its body."""

    def __init__(self, kind, line, name=None, steps=None):
        self.kind, self.line, self.name, self.steps = kind, line, name, steps
        self.case_part = "head"  # of a case: its head, its patterns, or an arm's body


def skip_quoted(text, i, where):
    """The index just past the quoted string or substitution that starts at
    text[i]: '...', $'...', "...", `...`, $(...) (also $((...))), ${...},
    <(...), >(...), or an array's (...). Quotes and substitutions inside it
    are skipped whole, so that none of their characters ends it."""
    if text[i] == "'":
        end = text.find("'", i + 1)
        end = len(text) if end < 0 else end
    elif text[i] in '"`' or text.startswith("$'", i):
        close = "'" if text[i] == "$" else text[i]
        end = i + (2 if text[i] == "$" else 1)
        while end < len(text) and text[end] != close:
            if text[end] == "\\":
                end += 2
            elif close == '"' and text.startswith(("$(", "${", "`"), end):
                end = skip_quoted(text, end, where)
            else:
                end += 1
    else:
        end = i if text[i] in "({" else i + 1
        opening, closing = ("{", "}") if text[end] == "{" else ("(", ")")
        depth = 0
        while end < len(text):
            if text[end] == "\\":
                end += 2
                continue
            if text[end] in "'\"`" or text.startswith(("$'", "$(", "${"), end):
                end = skip_quoted(text, end, where)
                continue
            depth += (text[end] == opening) - (text[end] == closing)
            if depth == 0:
                break
            end += 1
    if end >= len(text):
        line = text.count("\n", 0, i) + 1
        raise Refused(f"{where}:{line}: a quote or substitution that never closes")
    return end + 1


def word_end(text, i, where):
    """The index just past the word that starts at text[i]."""
    start = i
    while i < len(text):
        if text[i] == "(" and ASSIGNMENT.fullmatch(text, start, i):
            i = skip_quoted(text, i, where)  # name=( array )
        elif text[i] in WORD_ENDS:
            break
        elif text[i] == "\\":
            i += 2
        elif text[i] in "'\"`" or text.startswith(("$'", "$(", "${"), i):
            i = skip_quoted(text, i, where)
        else:
            i += 1
    return min(i, len(text))


def callable_text(word, where):
    """word with what cannot call a function blanked (its lines kept): the
    name of a variable it expands or assigns, and its text in quotes. A
    substitution is kept whole, in quotes or not, and so is a word (a value,
    an element of an array) that is one name in quotes: "stage" is the word
    stage to bash, and runs where stage would."""
    kept = list(word)

    def blank(start, end):
        for j in range(start, end):
            if kept[j] != "\n":
                kept[j] = " "

    assignment = ASSIGNMENT.match(word)
    blank(0, re.match(r"\w*", word).end() if assignment else 0)  # the name; an index is kept
    i = assignment.end() if assignment else 0
    quoted = set()  # where the quoted strings outside any other begin
    while i < len(word):
        if word.startswith(("$(", "${", "`", "<(", ">("), i):
            i = skip_quoted(word, i, where)
        elif word[i] == "'" or word.startswith("$'", i):
            end = skip_quoted(word, i, where)
            quoted.add(i)
            blank(i, end)
            i = end
        elif word[i] == '"':
            end = skip_quoted(word, i, where)
            quoted.add(i)
            i += 1
            while i < end - 1:
                if word.startswith(("$(", "${", "`"), i):
                    i = skip_quoted(word, i, where)
                else:
                    blank(i, i + 1)
                    i += 1
            i = end
        else:
            i += 2 if word[i] == "\\" else 1
    for variable in VARIABLE.finditer(word):
        blank(variable.start(1), variable.end(1))
    for name in QUOTED_NAME.finditer(word):
        if name.start() in quoted:
            kept[name.start(2):name.end(2)] = name.group(2)
    return "".join(kept)


def tokens(text, where):
    """The words, operators, redirections, newlines and here-document bodies
    of a script, in order, each with the line it starts on; comments and
    line continuations dropped. A quoted string or a substitution is part of
    its word, whatever it holds and however many lines it spans."""
    found, heredocs, delimiter_next = [], [], None
    i, line = 0, 1
    while i < len(text):
        start = i
        if text.startswith("\\\n", i):
            i += 2
        elif text[i] in " \t":
            i += 1
        elif text[i] == "#":
            end = text.find("\n", i)
            i = len(text) if end < 0 else end
        elif text[i] == "\n":
            found.append(Token("newline", "\n", line))
            i, line = i + 1, line + 1
            # The bodies of the here-documents opened on this line follow it.
            for delimiter, strip_tabs in heredocs:
                body, body_line = [], line
                while True:
                    if i >= len(text):
                        raise Refused(f"{where}:{body_line - 1}: a here-document with no {delimiter} line")
                    end = text.find("\n", i)
                    end = len(text) if end < 0 else end
                    current, i = text[i:end], end + 1
                    line += 1
                    if (current.lstrip("\t") if strip_tabs else current) == delimiter:
                        break
                    body.append(current)
                found.append(Token("heredoc", "\n".join(body), body_line))
            heredocs = []
            continue
        elif text.startswith(("<(", ">("), i):
            i = word_end(text, skip_quoted(text, i, where), where)
            found.append(Token("word", text[start:i], line))
        elif REDIRECTION.match(text, i):
            i = REDIRECTION.match(text, i).end()
            found.append(Token("redirection", text[start:i], line))
            if text[start:i].lstrip("0123456789") in ("<<", "<<-"):
                delimiter_next = text[start:i].endswith("-")
        elif text.startswith(OPERATORS, i):
            operator = next(op for op in OPERATORS if text.startswith(op, i))
            i += len(operator)
            found.append(Token("operator", operator, line))
        else:
            i = word_end(text, i, where)
            found.append(Token("word", text[start:i], line))
            if delimiter_next is not None:
                heredocs.append((re.sub(r"[\"'\\]", "", text[start:i]), delimiter_next))
                delimiter_next = None
        line += text.count("\n", start, i)
    if heredocs:
        raise Refused(f"{where}:{line}: a here-document with no {heredocs[0][0]} line")
    return found


class Reader:
    """Reads the library and the script: follows the blocks open at each
    command, and notes for each function and for the top level of each file
    the waits and calls that run exactly once each time it runs (its steps),
    and every other word, where a wait's name would be refused."""

    def __init__(self, library):
        self.functions = {}  # name: [(steps, where, line)], one per definition
        self.mentions = []  # (where, line, text, form)
        self.library_name = os.path.basename(library or "")
        self.sourced = []  # paths of the files of READ_BESIDE sourced, to be read

    def read(self, text, where, library):
        """Reads one file; returns the steps of its top level."""
        self.where, self.library, self.top = where, library, []
        self.stack, self.words, self.preceding, self.headless = [], [], ";", False
        found = tokens(text, where)
        redirected = False  # the next word is the target of a redirection
        k = 0
        while k < len(found):
            token = found[k]
            k += 1
            case = self.stack[-1] if self.stack and self.stack[-1].kind == "case" else None
            if token.kind == "heredoc":
                self.mention(token, "in a here-document")
            elif case and case.case_part != "body":
                self.case_pattern(token, case)
            elif token.kind == "redirection":
                redirected = True
            elif token.kind == "word":
                if redirected or self.headless:
                    self.mention(token, AS_WORD)  # a redirection's target, or after a block's end
                    redirected = False
                elif self.words:
                    self.words.append(token)
                elif token.text == "function" and k < len(found) and found[k].kind == "word":
                    k = self.define(found[k], found, k + 1)
                elif k + 1 < len(found) and [t.text for t in found[k:k + 2]] == ["(", ")"]:
                    k = self.define(token, found, k)
                elif not self.keyword(token):
                    self.words.append(token)
            else:
                self.operator(token)
        self.finish("\n")
        if self.stack:
            block = self.stack[-1]
            raise Refused(f"{where}:{block.line}: {UNCLOSED[block.kind]}: "
                          "the reader cannot follow the blocks here")
        return self.top

    def define(self, name, found, k):
        """A function definition of name; found[k:] may hold its ( ). Its body,
        the compound command that follows, is read as the block on top of it."""
        if [t.text for t in found[k:k + 2]] == ["(", ")"]:
            k += 2
        if name.text in WAITS and not self.library:
            raise Refused(f"{self.where}:{name.line}: {name.text}, a wait of the library, defined again")
        steps = []
        self.functions.setdefault(name.text, []).append((steps, self.where, name.line))
        self.stack.append(Block("function", name.line, name.text, steps))
        return k

    def keyword(self, token):
        """Follows the block a reserved word at a command's start opens or
        closes; false when the word is none."""
        word, top = token.text, self.stack[-1].kind if self.stack else None
        opens = {"if": "if", "while": "loop", "until": "loop", "for": "loop", "select": "loop",
                 "case": "case", "{": "{"}
        inside = {"then": "if", "elif": "if", "else": "if", "do": "loop"}
        closes = {"fi": "if", "done": "loop", "esac": "case", "}": "{"}
        if word in opens:
            self.stack.append(Block(opens[word], token.line))
            self.headless = word in ("for", "select")  # a name and its list follow
        elif word in inside or word in closes:
            expected = inside.get(word) or closes[word]
            if top != expected:
                raise Refused(f"{self.where}:{token.line}: '{word}' where no {expected} block is open: "
                              "the reader cannot follow the blocks here")
            if word in closes:
                self.close()
        else:
            return False
        self.preceding = ";"
        return True

    def case_pattern(self, token, case):
        """A token of a case's head ("case WORD in") or of its patterns up to
        the ")" that starts an arm; "esac" closes the case."""
        if token.kind == "word":
            self.mention(token, AS_WORD)
            if case.case_part == "head" and token.text == "in":
                case.case_part = "patterns"
            elif case.case_part == "patterns" and token.text == "esac":
                self.close()
        elif case.case_part == "patterns" and token.text == ")":
            case.case_part = "body"
            self.headless, self.preceding = False, ";"

    def operator(self, token):
        op = token.text
        ended = bool(self.words) or self.headless
        self.finish(op)
        if op == "(":
            self.stack.append(Block("(", token.line))
        elif op == ")":
            if not self.stack or self.stack[-1].kind != "(":
                raise Refused(f"{self.where}:{token.line}: ')' where no ( is open: "
                              "the reader cannot follow the blocks here")
            self.close()
        elif op in (";;", ";&", ";;&"):
            if not self.stack or self.stack[-1].kind != "case":
                raise Refused(f"{self.where}:{token.line}: '{op}' outside a case arm: "
                              "the reader cannot follow the blocks here")
            self.stack[-1].case_part = "patterns"
        if op != "\n" or ended:
            self.preceding = op

    def close(self):
        """Closes the block on top; a function whose body it was is defined."""
        self.stack.pop()
        if self.stack and self.stack[-1].kind == "function":
            self.stack.pop()
        self.headless = True  # redirections may follow, no command

    def finish(self, following):
        """Ends the command read so far; following: the operator after it."""
        words, self.words, self.headless = self.words, [], False
        if not words or self.in_a_wait():
            return
        i = 0
        while i < len(words) and ASSIGNMENT.match(words[i].text):
            i += 1
        if i < len(words) and words[i].text == "env":
            i += 1
            while i < len(words):
                if words[i].text == "-i" or ASSIGNMENT.match(words[i].text):
                    i += 1
                elif words[i].text == "-u" and i + 1 < len(words):
                    i += 2
                else:
                    break
        for word in words[:i] + words[i + 1:]:
            self.mention(word, AS_WORD)
        if i == len(words):
            return
        head, form, steps = words[i], self.form(following), self.top
        if head.text in ("source", "."):
            self.source(head, words[i + 1].text if i + 1 < len(words) else "")
        if form is None and self.stack:
            steps = self.stack[-2].steps
        if form is not None or not PLAIN_NAME.fullmatch(head.text):
            self.mention(head, form or AS_WORD)
            return
        bound = None
        if head.text in WAITS:
            bound = words[i + 1].text if i + 1 < len(words) else ""
        elif head.text == "timeout":
            j = i + 3 if i + 1 < len(words) and words[i + 1].text == "-s" else i + 1
            bound = words[j].text if j < len(words) else ""
        if bound is not None and not bound.isdigit():
            hint = " (only -s SIGNAL may stand before timeout's bound)" if head.text == "timeout" else ""
            raise Refused(f"{self.where}:{head.line}: a wait's bound is no plain number: "
                          f"{head.text} {bound}{hint}")
        if head.text == "timeout" and bound is not None and int(bound) == 0:
            raise Refused(f"{self.where}:{head.line}: timeout 0 sets no bound")
        steps.append(Step(head.text, None if bound is None else int(bound), self.where, head.line))

    def source(self, head, path):
        """A file sourced: the library, one of READ_BESIDE (to be read), or
        refused."""
        name = re.sub(r"[\"']", "", path).rsplit("/", 1)[-1]
        if name in READ_BESIDE:
            self.sourced.append(os.path.join(os.path.dirname(self.where), name))
        elif not name or name != self.library_name:
            raise Refused(f"{self.where}:{head.line}: {head.text} {path}: a file the reader does not read, "
                          "whose waits would go uncounted")

    def form(self, following):
        """Why a command that ends with following may run other than exactly
        once per run of its function or file; None when it runs so."""
        blocks = self.stack
        functions = [n for n, block in enumerate(blocks) if block.kind == "function"]
        if functions:
            blocks = blocks[functions[-1] + 1:]
            # The function's body: a { } group or a ( ) subshell runs its
            # commands once; another compound command is a block like any other.
            if blocks and blocks[0].kind in ("{", "("):
                blocks = blocks[1:]
            elif not blocks:
                return "as a function's body"
        if blocks:
            return BLOCK_FORMS[blocks[-1].kind]
        if self.preceding in ("&&", "||"):
            return "after && or ||"
        if self.preceding not in LIST_STARTS or following in ("|", "|&"):
            return "in a pipeline"
        if following == "&":
            return "in the background"
        return None

    def in_a_wait(self):
        """True inside the body of one of the library's waits: a wait is
        counted by its bound, its body is not read."""
        return any(block.kind == "function" and block.name in WAITS for block in self.stack)

    def mention(self, token, form):
        """Notes a word where the name of a wait would be refused, and why."""
        if not self.in_a_wait():
            text = token.text if token.kind == "heredoc" else callable_text(token.text, self.where)
            self.mentions.append((self.where, token.line, text, form))

    def cost(self, steps, calling=()):
        """(seconds, waits) of steps: the bounds of the waits they run, their
        calls' included, and how many waits there are."""
        seconds = waits = 0
        for step in steps:
            if step.seconds is not None:
                seconds, waits = seconds + step.seconds, waits + 1
            elif step.name in self.functions:
                if step.name in calling:
                    raise Refused(f"{step.where}:{step.line}: {step.name} calls itself: "
                                  "its waits have no known total")
                definitions = self.functions[step.name]
                costs = [self.cost(body, calling + (step.name,)) for body, _, _ in definitions]
                if len(definitions) > 1 and any(waits for _, waits in costs):
                    _, where, line = definitions[1]
                    raise Refused(f"{where}:{line}: {step.name}, a function that waits, defined twice")
                seconds, waits = seconds + costs[-1][0], waits + costs[-1][1]
        return seconds, waits

    def check_mentions(self):
        """Refuses a name of a wait, or of a function that waits, anywhere
        it is not counted."""
        waiting = set(WAITS) | {"timeout"}
        waiting |= {name for name in self.functions if self.cost([Step(name, None, "", 0)])[1]}
        pattern = re.compile(r"\b(" + "|".join(sorted(map(re.escape, waiting))) + r")\b")
        for where, line, text, form in self.mentions:
            match = pattern.search(text)
            if match:
                line += text.count("\n", 0, match.start())
                raise Refused(f"{where}:{line}: {match.group(1)} {form}; {RULE}")


def limit(script, library):
    """The time limit of script, in whole seconds; raises Refused."""
    reader, top = Reader(library), []
    files = [(library, True), (script, False)]
    for path, is_library in files:
        if is_library and not (library and os.path.exists(library)):
            continue
        try:
            with open(path, encoding="utf-8") as f:
                text = f.read()
        except (OSError, UnicodeDecodeError) as error:
            raise Refused(f"{path}: cannot be read: {error}")
        top += reader.read(text, path, is_library)
        # The files it sources are read after it, each once.
        read = {f for f, _ in files}
        files += [(f, False) for f in dict.fromkeys(reader.sourced) if f not in read]
        reader.sourced = []
    reader.check_mentions()
    seconds, waits = reader.cost(top)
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
