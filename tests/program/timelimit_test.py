#!/usr/bin/env python3
"""The forms of wait timelimit.py counts, each with the limit it gives, and
the forms it refuses, each with the line and the form its refusal names."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import timelimit  # noqa: E402

# A library with the shape of windowlib.bash: waits whose bodies loop, and a
# helper that runs one wait of 60 s.
LIBRARY = """\
fail() { echo "FAIL: $*"; exit 1; }
wait_until() {
    local deadline
    while :; do
        "$@" && return 0
    done
}
wait_line() { wait_until "$1" grep -qF "$2" out; }
window_shown() { true; }
start_game() {
    "$game" "$@" &
    wait_until 60 window_shown || fail "no window"
}
"""

WAIT = "wait_until 10 ready"

# Script text: its limit (the bounds, 30 s, and 2 s a wait).
COUNTED = [
    ("a wait alone", WAIT + "\n", 42),
    ("prefixes, and a || list that goes on over the next line",
     "poll=0.05 wait_until 30 grep -q x out >/dev/null ||\n    { echo FAIL; exit 1; }\n", 62),
    ("timeout after env, with its signal", "env -u DISPLAY timeout -s KILL 20 prog >out 2>&1\n", 52),
    ("commands sharing a line", "click 0 0; " + WAIT + "; echo ok\n", 42),
    ("a helper of the library and one of the script, each called once",
     "start_game\nstage() {\n    " + WAIT + "\n}\nstage\n", 104),
    ("a function calling one defined after it",
     "stage() {\n    later\n}\nlater() { wait_line 5 x; }\nstage\n", 37),
    ("loops, conditions and other languages without a wait",
     "for f in a b\ndo\n    echo \"$f\"\ndone\nif [[ -n $x ]]; then echo y; fi\n"
     "python3 - <<'PY'\nfor x in range(3):\n    if x: print(x)\nPY\n"
     "awk '\n    { if ($1) n++ }\n    END { print n }' file\n" + WAIT + "\n", 42),
    ("a helper whose name is also a variable and a word of the messages",
     "stage() {\n    wait_line 5 ready || fail \"$stage: no line at stage ${stage:-?}\"\n}\n"
     "stage=menu\nstage\necho \"the ${stage} stage passed after $(date +%s) s\"\n", 37),
]

# Script text: the line and the form its refusal names.
REFUSED = [
    ("inside an if block", "if [[ -n $x ]]; then\n    " + WAIT + "\nfi\n", 2, "inside an if block"),
    ("an if's condition", "if wait_line 5 x; then echo; fi\n", 1, "inside an if block"),
    ("an else branch", "if true; then echo\nelse wait_line 5 x\nfi\n", 2, "inside an if block"),
    ("inside a case block", "case $x in\n    a) " + WAIT + " ;;\nesac\n", 2, "inside a case block"),
    ("after ||", "[[ -n $x ]] || " + WAIT + "\n", 1, "after && or ||"),
    ("a helper after &&", "true && start_game\n", 1, "after && or ||"),
    ("a pipeline", WAIT + " | tee log\n", 1, "in a pipeline"),
    ("a { } group", "{ " + WAIT + "; }\n", 1, "inside a { } group"),
    ("a subshell", "(\n    " + WAIT + "\n)\n", 2, "inside a ( ) subshell"),
    ("the background", WAIT + " &\n", 1, "in the background"),
    ("a one-line for loop", "for i in 1 2 3; do " + WAIT + "; done\n", 1, "inside a loop"),
    ("a one-line while loop", "while true; do wait_line 5 x; done\n", 1, "inside a loop"),
    ("a loop whose do stands on its own line", "for i in 1 2 3\ndo\n    " + WAIT + "\ndone\n", 3,
     "inside a loop"),
    ("a loop's condition", "until wait_line 5 x\ndo\n    sleep 1\ndone\n", 1, "inside a loop"),
    ("a helper in a loop", "for i in 1 2; do start_game; done\n", 1, "inside a loop"),
    ("a function whose body is an if", "f() if true; then wait_line 5 x; fi\nf\n", 1, "inside an if block"),
    ("a function's loop whose do stands on its own line",
     "f() {\n    while true\n    do\n        " + WAIT + "\n    done\n}\nf\n", 4, "inside a loop"),
    ("a bound that is no plain number", "wait_until $t ready\n", 1, "no plain number"),
    ("a timeout that may run past its bound", "timeout -k 5 10 prog\n", 1, "no plain number"),
    ("a timeout of 0 s (none)", "timeout 0 prog\n", 1, "no bound"),
    ("a command substitution", "out=$(wait_line 5 x)\n", 1, "as an argument"),
    ("the command another wait tries", "wait_until 10 start_game\n", 1, "as an argument"),
    ("a here-document for bash", "bash <<EOF\necho\n" + WAIT + "\nEOF\n", 3, "here-document"),
    ("a function that calls itself", "f() { wait_line 1 x; f; }\nf\n", 1, "calls itself"),
    ("a waiting helper defined again", "start_game() { echo; }\nstart_game\n", 1, "defined twice"),
    ("an if that never closes", "if true; then\n    echo\n", 1, "if without fi"),
    ("a done with no loop", "echo\ndone\n", 2, "no loop block is open"),
    ("a file sourced that the reader does not read", 'source "$here/extra.bash"\nlong_stage\n', 1,
     "does not read"),
]


class TimeLimitForms(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.script = os.path.join(folder.name, "test.sh")
        self.library = os.path.join(folder.name, "windowlib.bash")
        with open(self.library, "w") as f:
            f.write(LIBRARY)
        with open(os.path.join(folder.name, "extra.bash"), "w") as f:
            f.write("long_stage() { wait_until 100 ready; }\n")

    def limit(self, text):
        with open(self.script, "w") as f:
            f.write(text)
        return timelimit.limit(self.script, self.library)

    def test_counted_forms_give_their_limit(self):
        for name, text, expected in COUNTED:
            with self.subTest(name):
                self.assertEqual(self.limit(text), expected)

    def test_forms_it_cannot_count_are_refused_at_their_line(self):
        for name, text, line, form in REFUSED:
            with self.subTest(name):
                with self.assertRaises(timelimit.Refused) as refusal:
                    self.limit(text)
                self.assertIn(f"{self.script}:{line}: ", str(refusal.exception))
                self.assertIn(form, str(refusal.exception))

    def test_a_refusal_fails_the_command_with_its_reason(self):
        with open(self.script, "w") as f:
            f.write("if true; then " + WAIT + "; fi\n")
        run = subprocess.run([sys.executable, timelimit.__file__, self.script, self.library],
                             capture_output=True, text=True)
        self.assertNotEqual(run.returncode, 0)
        self.assertEqual(run.stdout, "")
        self.assertIn(f"timelimit.py: {self.script}:1: wait_until inside an if block", run.stderr)


if __name__ == "__main__":
    unittest.main()
