#!/usr/bin/env bash
# SIGTERM while a level loads: the game is driven from the splash screen to
# Level01, whose map here is a large grid with thousands of tiles in a
# checkerboard (none adjacent, so every tile is compared with every box
# merged before it: the load takes a measurable time), and SIGTERM is sent
# once the level's grid has been read but before the level has run a step.
# The game finishes the load, reads the quit request at its first step after
# it, and ends normally soon after: exit status 0 with "Program Ending" last,
# without playing on into the player's turn.
# Arguments: path of velkgame, data folder. Runs on an X server of its own
# (started through xvfb-run), so that no other test's window takes the
# keyboard focus or covers the game.
set -u
game=$1
source "$(dirname "${BASH_SOURCE[0]}")/ownxserver.bash"

# A copy of the data whose Level01 map is that grid and those tiles.
cp -r "$2" "$work/data"
data=$work/data
map="$data/Level Editor/Levels/Level01/Map"
python3 - "$map" <<'PY' || fail "no map written"
import json, sys
side, size, rows, columns = 512, 60, 60, 100
with open(sys.argv[1] + "/Level01_grid.json", "w") as f:
    json.dump({"Width": side, "Height": side, "TileSize": size}, f)
tiles = []
for row in range(rows):
    for column in range(row % 2, columns, 2):
        x = size // 2 - size * side // 2 + column * size
        y = size // 2 + size * side // 2 - (row + 1) * size
        pos = [float(x), float(y), 1.0]
        tiles.append({"name": "tile", "active": True, "components": ["Transform", "Render", "iModel"],
                      "Transform": {"m_pos": pos, "m_scale": [60.0, 60.0, 1.0], "m_world_pos": pos},
                      "Render": {"m_tile": True, "m_tex": "Tile_Wall"}, "Childs": []})
with open(sys.argv[1] + "/tiles.json", "w") as f:
    json.dump({"GameObjFactory": tiles}, f)
PY

start_game

# 1. Splash, main menu, level select, as a player goes.
open_level_select

# 2. Level01 chosen: its load begins. The grid's rows of zeros on the output
#    say the grid has been read; the tiles and their collision follow.
stage="level load"
click -450 230
row=$(printf '0, %.0s' $(seq 512))
poll=0.05 wait_until 30 grep -qF "$row" "$work/out" || fail "no grid read within 30 s of choosing the level"
kill -TERM "$pid"
sent=$(date +%s%N)
# The level had not run a step yet when the signal went: the load was under way.
grep -qF "Enemy Turn Begin" "$work/out" && fail "the level had already started when SIGTERM was sent"

# 3. The game ends by itself soon after the load.
stage="quit"
poll=0.05 wait_ended 30 || fail "the game did not end within 30 s of SIGTERM"
ended=$(date +%s%N)
wait "$pid"
status=$?
[[ $status -eq 0 ]] || fail "exit status $status"
[[ $(tail -n 1 "$work/out") == "Program Ending" ]] || fail "\"Program Ending\" is not the last line"
grep -qF "Enemy Turn Begin" "$work/out" || fail "the load did not finish: the level never ran its first step"
grep -qF "Player Turn Begin" "$work/out" && fail "the game played on after the load instead of quitting"
echo "PASS (ended $(((ended - sent) / 1000000)) ms after SIGTERM)"
