#!/usr/bin/env bash
# The whole game driven by real input events in a real window: the splash
# screen skipped by keys, the main menu, the level select, Level01 played to
# its first shot, Esc to the pause menu, the options with the music switched
# off, back, quit to the main menu, quit the game. A screenshot is checked at
# every stage (pixel measures of the stage's panels and buttons, see
# shotcheck.py); the game must end by itself with exit status 0 and
# "Program Ending" as its last line.
# Arguments: path of velkgame, data folder. Runs on an X server of its own
# (started through xvfb-run), so that no other test's window takes the
# keyboard focus or covers the game.
set -u
game=$1
data=$2
source "$(dirname "${BASH_SOURCE[0]}")/ownxserver.bash"

start_game

# 1. The splash screen: a drawn frame on the light backdrop, no menu button.
stage="splash"
wait_for 60 splash light 0 0 1920 1080 0.5
at_least "$(measure splash button 0 -20 420 90)" 0.3 && fail "splash: the menu's Play button already shows"

# 2-3. Keys skip the logos to the main menu; Play opens the level select,
#      whose level buttons show and the main buttons are gone.
open_level_select
at_least "$(measure levels button 0 -420 420 90)" 0.3 && fail "level select: the Quit button still shows"

# 4. Level01: the level is on the screen and its first player turn begins.
stage="level"
click -450 230
wait_line 30 "Player Turn Begin"
point 600 180  # Enemy1 of Level01
wait_for 45 level drawn 0 0 1920 1080 0.9
shot level_before_shot

# 5. The first shot, at the nearest enemy: clicked until the unit fires (a
#    click may come while its selection still settles).
stage="first shot"
shoot() {
    click 600 180
    sleep 0.3
    grep -qF "Player Shoot" "$work/out"
}
wait_until 45 shoot || fail "$stage: no \"Player Shoot\" within 45 s of clicks"
wait_for 45 shot diff:level_before_shot 0 0 1920 1080 0.05

# 6. Esc: the pause menu's buttons.
stage="pause"
shot before_pause
xdotool key --window "$wid" Escape
point 800 -500
wait_for 30 pause button 0 -360 420 90 0.4
wait_for 20 pause button 0 165 420 90 0.4

# 7. Options: music switched off (its button swaps its pictures: at rest it
#    now shows its pressed picture).
stage="options"
click 0 165
point 800 -500
wait_for 30 options button 0 -220 420 90 0.4
shot options_before
click -150 120
point 800 -500
wait_for 30 options_after diff:options_before -150 120 360 78 20

# 8. Back: the pause menu again.
stage="back"
click 0 -220
point 800 -500
wait_for 30 back button 0 -360 420 90 0.4

# 9. Quit to the main menu, confirmed.
stage="quit to menu"
click 0 -255
point 800 -500
wait_for 30 confirm button -200 -80 340 78 0.4
click -200 -80
point 800 -500
wait_for 60 menu_again button 0 -420 420 90 0.5

# 10. Quit the game, confirmed: the game ends by itself.
stage="quit"
click 0 -420
point 800 -500
wait_for 30 quit_confirm button -200 -80 340 78 0.4
click -200 -80
wait_ended 20 || fail "the game did not end within 20 s of its quit button"
wait "$pid"
status=$?
[[ $status -eq 0 ]] || fail "exit status $status"
[[ $(tail -n 1 "$work/out") == "Program Ending" ]] || fail "\"Program Ending\" is not the last line"
grep -q "Cant find Key" "$work/out" && fail "a missing key was reported"
echo "PASS"
