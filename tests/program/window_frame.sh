#!/usr/bin/env bash
# The game's window is an ordinary overlapped window: its outer frame starts
# at the screen's top-left corner (so a title bar would be on screen), and
# the window manager may resize and maximise it (its size hints carry no
# maximum size).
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
    kill -KILL "$pid" 2>/dev/null
    exit 1
}
window_open() {
    local id
    for id in $(xwininfo -root -tree 2>/dev/null | grep -F "\"$title\"" | awk '{print $1}'); do
        xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -q "= $pid\$" && { wid=$id; return 0; }
    done
    return 1
}

cd "$data" || exit 1
"$game" >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || fail "the game ended before its window opened"
    window_open && break
    sleep 0.1
done
window_open || fail "no window titled $title"
sleep 1

# The top-level frame: the window itself, or the window manager's frame around it.
frame=$wid
while :; do
    parent=$(xwininfo -children -id "$frame" | awk '/Parent window id:/ {print $4}')
    [[ -n $parent ]] && ! xwininfo -id "$parent" | grep -q "(the root window)" || break
    frame=$parent
done
x=$(xwininfo -id "$frame" | awk '/Absolute upper-left X:/ {print $4}')
y=$(xwininfo -id "$frame" | awk '/Absolute upper-left Y:/ {print $4}')
[[ $x == 0 && $y == 0 ]] || fail "outer frame at ($x, $y)"

hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
grep -q "maximum size" <<<"$hints" && fail "the size hints fix a maximum size: $hints"

kill -TERM "$pid"
wait "$pid"
echo "PASS"
