#!/usr/bin/env bash
# The level editor in a real window: "velkgame --editor" opens on the
# editor with its panel drawn over the scene, takes arrow keys and the wheel,
# and F5 leaves it for the splash screen; the game then ends normally on
# SIGTERM with "Program Ending" as its last line.
# Arguments: path of velkgame, data folder. Runs on an X server of its own
# (started through xvfb-run), so that no other test's window takes the
# keyboard focus or covers the game.
set -u
game=$1
data=$2
source "$(dirname "${BASH_SOURCE[0]}")/ownxserver.bash"

start_game --editor

# 1. The editor: its dark panel at the top-left corner of the window.
stage="editor"
wait_for 45 editor dark -690 447 480 110 0.5

# 2. Camera keys and the wheel inside the viewport leave it running.
stage="camera"
point 0 0
xdotool key --window "$wid" Right Right Up c
xdotool click 4 click 5
sleep 0.5
alive

# 3. F5: back to the splash screen on its light backdrop, the panel gone.
stage="splash"
xdotool key --window "$wid" F5
wait_for 60 splash light -690 447 480 110 0.5

kill -TERM "$pid"
wait "$pid"
status=$?
[[ $status -eq 0 ]] || fail "exit status $status"
[[ $(tail -n 1 "$work/out") == "Program Ending" ]] || fail "no \"Program Ending\" at the end"
echo "PASS"
