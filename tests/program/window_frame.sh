#!/usr/bin/env bash
# The game's window is an ordinary overlapped window: its outer frame starts
# at the screen's top-left corner (so a title bar would be on screen), and
# the window manager may resize and maximise it (its size hints carry no
# maximum size).
# Arguments: path of velkgame, data folder. Needs DISPLAY (xvfb-run sets it).
set -u
game=$1
data=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/windowlib.bash"

start_game

# The top-level frame: the window itself, or the window manager's frame
# around it; true when it stands at the screen's top-left corner (x and y
# are set to where it stands).
frame_at_origin() {
    local frame=$wid parent
    while :; do
        parent=$(xwininfo -children -id "$frame" | awk '/Parent window id:/ {print $4}')
        [[ -n $parent ]] && ! xwininfo -id "$parent" | grep -q "(the root window)" || break
        frame=$parent
    done
    x=$(xwininfo -id "$frame" | awk '/Absolute upper-left X:/ {print $4}')
    y=$(xwininfo -id "$frame" | awk '/Absolute upper-left Y:/ {print $4}')
    [[ $x == 0 && $y == 0 ]]
}
wait_until 45 frame_at_origin || fail "outer frame at ($x, $y)"

hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
grep -q "maximum size" <<<"$hints" && fail "the size hints fix a maximum size: $hints"

kill -TERM "$pid"
wait "$pid"
echo "PASS"
