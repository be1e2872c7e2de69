#!/usr/bin/env bash
# The game opens its window on the X display, runs steps, and ends normally
# on SIGTERM: exit status 0, every system's destructor line in creation order,
# then "Program Ending".
# Arguments: path of velkgame, data folder. Needs DISPLAY (xvfb-run sets it).
set -u
game=$1
data=$2
title=Velk  # "title" of Resources/Archetypes/WinInit.json

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    echo "--- stdout"; cat "$work/out"
    echo "--- stderr"; cat "$work/err"
    exit 1
}

# True once a window with the game's title and process id is on the display
# (other tests may show windows with the same title).
window_open() {
    local id
    for id in $(xwininfo -root -tree 2>/dev/null | grep -F "\"$title\"" | awk '{print $1}'); do
        xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -q "= $pid\$" && return 0
    done
    return 1
}

cd "$data" || exit 1
"$game" >"$work/out" 2>"$work/err" &
pid=$!

# Wait until the window is on the display (the systems are initialised and
# the main loop starts right after), then let the game run for a while.
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || fail "the game ended before its window opened"
    window_open && break
    sleep 0.1
done
window_open || { kill -KILL "$pid"; fail "no window titled $title"; }
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the game ended while running steps"
# The main loop never sleeps: a running game has used CPU time.
ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat")
[[ $ticks -gt 0 ]] || fail "the game used no CPU time"

kill -TERM "$pid"
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "the game did not end within 10 s of SIGTERM"
fi
wait "$pid"
status=$?
[[ $status -eq 0 ]] || fail "exit status $status"

# The destructor lines of the systems, in creation order, then the last line.
expected=("Destructor of WindowSystem" "Destructor of InputSystem" "Destructor of RenderSystem" "Program Ending")
actual=$(grep -E "^(Destructor of |Program Ending)" "$work/out")
previous=0
for line in "${expected[@]}"; do
    n=$(grep -nxF "$line" <<<"$actual" | head -1 | cut -d: -f1)
    [[ -n $n ]] || fail "missing line: $line"
    [[ $n -gt $previous ]] || fail "out of order: $line"
    previous=$n
done
[[ $(tail -n 1 "$work/out") == "Program Ending" ]] || fail "\"Program Ending\" is not the last line"
echo "PASS"
