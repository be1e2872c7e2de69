#!/usr/bin/env bash
# A default program that does not compile: its failure is reported once at
# start-up, the sprites it would draw are drawn with the lit program, and
# the game stays as responsive as with its own program. The game is driven
# from the splash screen into Level01 (whose buttons show through the lit
# program), plays on for two seconds, then gets SIGTERM and must end within
# two seconds: exit status 0 with "Program Ending" last.
# Arguments: path of velkgame, data folder. Runs on an X server of its own.
set -u
game=$1
source "$(dirname "${BASH_SOURCE[0]}")/ownxserver.bash"

cp -r "$2" "$work/data"
data=$work/data
printf '#version 330 core\nvoid main() { this is not glsl }\n' >"$data/Resources/Shaders/default.frag"

start_game
open_level_select
stage="level"
click -450 230
wait_line 20 "Enemy Turn Begin"
sleep 2
alive
kill -TERM "$pid"
sent=$(date +%s%N)
stage="quit"
wait_ended 2 || fail "the game did not end within 2 s of SIGTERM"
ended=$(date +%s%N)
wait "$pid"
status=$?
[[ $status -eq 0 ]] || fail "exit status $status"
[[ $(tail -n 1 "$work/out") == "Program Ending" ]] || fail "\"Program Ending\" is not the last line"
failed="Shader program of Resources/Shaders/default.vert and Resources/Shaders/default.frag did not build"
[[ $(grep -cF "$failed" "$work/out") -eq 1 ]] || fail "the failed program is not reported once"
echo "PASS (ended $(((ended - sent) / 1000000)) ms after SIGTERM)"
