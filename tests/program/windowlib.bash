# Shared steps of the whole-program tests that drive the game in a real window
# with xdotool and check screenshots by pixel measures (shotcheck.py).
# Sourced by a test script after it has set game, data and here; gives
# fail, shot, measure, at_least, px, py, point, click, alive, wait_until,
# wait_ended, wait_for, wait_line, start_game, which starts the game and finds
# its window, and open_level_select, which goes from the splash screen to the
# level select. The tests wait for what they check, polling with a time
# limit, rather than sleeping a fixed time first.
# Each wait is bounded in wall-clock seconds, whatever a try costs, and the
# bounds are set for a busy machine, where the game runs several times slower
# and one try (a screenshot and its measure) may take seconds; a wait returns
# as soon as what it waits for shows, so a generous bound costs time only when
# a test fails. The bounds are the test's time budget: its limit under ctest
# is drawn from them (timelimit.py sums the bounds of the waits a test runs,
# its helpers' here included, and adds a margin), so a wait must name its
# bound as a plain number and stand as a command of its own that runs once:
# not in a loop, an if or a case, not after && or ||, not in a pipeline, a
# group or a subshell (a script with a wait it cannot count is refused).
title=Velk          # "title" of Resources/Archetypes/WinInit.json
win_w=1280 win_h=720  # its "winwidth" and "winheight"

work=$(mktemp -d)
# VELK_SHOTS_DIR keeps the screenshots and the game's output for a look by hand.
trap '[[ -n ${VELK_SHOTS_DIR:-} ]] && cp "$work"/* "$VELK_SHOTS_DIR"/; rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    [[ -n ${pid:-} ]] && kill -KILL "$pid" 2>/dev/null
    echo "--- stdout (last lines)"; tail -n 40 "$work/out"
    echo "--- stderr"; tail -n 40 "$work/err"
    exit 1
}

# Takes a screenshot of the screen into $work/$1.xwd.
shot() { xwd -root -silent >"$work/$1.xwd" 2>/dev/null || fail "no screenshot"; }
# A pixel measure of screenshot $1 (see shotcheck.py): measure cx cy w h [other shot].
# The measure "diff:OTHER" is diff against the screenshot OTHER.
measure() {
    local name=$1 what=$2
    shift 2
    local other=()
    [[ $# -gt 4 ]] && other=("$work/$5.xwd")
    [[ $what == diff:* ]] && other=("$work/${what#diff:}.xwd") what=diff
    python3 "$here/shotcheck.py" "$work/$name.xwd" "$win_w" "$win_h" "$what" "${@:1:4}" "${other[@]}"
}
# True when number $1 is at least $2.
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }

# World units (1920 x 1080, origin at the centre, y up) to window pixels.
px() { awk -v x="$1" -v w="$win_w" 'BEGIN { printf "%d", (960 + x) * w / 1920 }'; }
py() { awk -v y="$1" -v h="$win_h" 'BEGIN { printf "%d", (540 - y) * h / 1080 }'; }
# Moves the pointer to world point ($1, $2).
point() { xdotool mousemove "$(px "$1")" "$(py "$2")"; }
# A left click at world point ($1, $2): the game dispatches press and release
# one per step, so the button is held for a few steps.
click() {
    point "$1" "$2"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
}
alive() { kill -0 "$pid" 2>/dev/null || fail "the game ended early (stage: $stage)"; }

# The wall clock in microseconds.
clock_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }
# Sets deadline to $1 seconds from now; before_deadline is true until then.
start_deadline() { deadline=$(($(clock_us) + $1 * 1000000)) started=$(clock_us); }
before_deadline() { ((${EPOCHREALTIME//[!0-9]/} < deadline)); }
# The seconds since start_deadline, to a tenth.
waited() { awk -v us=$(($(clock_us) - started)) 'BEGIN { printf "%.1f", us / 1e6 }'; }

# Waits up to $1 seconds until the command $2... succeeds, trying every tenth
# of a second (every $poll seconds when poll is set) while the game runs;
# false when it never does. The command is tried at least once.
wait_until() {
    local deadline started
    start_deadline "$1"
    shift
    while :; do
        alive
        "$@" && return 0
        before_deadline || return 1
        sleep "${poll:-0.1}"
    done
}

# Waits up to $1 seconds for the game to end by itself, looking every tenth
# of a second (every $poll seconds when poll is set); false when it runs on.
wait_ended() {
    local deadline started
    start_deadline "$1"
    while kill -0 "$pid" 2>/dev/null; do
        before_deadline || return 1
        sleep "${poll:-0.1}"
    done
}

# Waits up to $1 seconds until the screenshot named $2 passes: measure $3 of
# rectangle ($4 $5 $6 $7) at least $8. Runs the command $9... before each try.
wait_for() {
    local name=$2 what=$3 cx=$4 cy=$5 w=$6 h=$7 least=$8 value deadline started
    start_deadline "$1"
    shift 8
    while :; do
        alive
        [[ $# -gt 0 ]] && "$@"
        sleep 0.25
        shot "$name"
        value=$(measure "$name" "$what" "$cx" "$cy" "$w" "$h")
        at_least "$value" "$least" && { echo "$stage: $what $value after $(waited) s"; return 0; }
        before_deadline || break
    done
    fail "$stage: $what of ($cx, $cy, $w x $h) is $value, below $least after $(waited) s"
}
# Waits up to $1 seconds for the line $2 on the game's standard output.
wait_line() {
    local started
    started=$(clock_us)
    wait_until "$1" grep -qF "$2" "$work/out" || fail "$stage: no \"$2\" within $1 s"
    echo "$stage: \"$2\" after $(waited) s"
}

# True when the game's window is on the display; sets wid. A search can fail
# with BadWindow when another test's window closes while it is being walked:
# the window is what one search returned.
window_shown() {
    wid=$(xdotool search --pid "$pid" --name "^$title\$" 2>/dev/null | head -1)
    [[ -n $wid ]]
}

# Starts the game from the data folder with the arguments given and waits for
# its window; sets pid and wid.
start_game() {
    cd "$data" || exit 1
    "$game" "$@" >"$work/out" 2>"$work/err" &
    pid=$!
    stage="window"
    wid=
    wait_until 60 window_shown || fail "no window titled $title"
}

# From the splash screen to the level select, as a player goes: keys skip the
# logos until the main menu's Play and Quit buttons show (once the title has
# slid into place; screenshot "menu"), then Play opens the level select with
# its level buttons (screenshot "levels").
open_level_select() {
    stage="main menu"
    press_space() { xdotool key --window "$wid" space; }
    point 800 -500  # the pointer away from every button
    wait_for 90 menu button 0 -420 420 90 0.5 press_space
    wait_for 30 menu button 0 -20 420 90 0.5
    stage="level select"
    click 0 -20
    point 800 -500
    wait_for 45 levels button -450 230 500 108 0.4
}
