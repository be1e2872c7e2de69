#!/usr/bin/env bash
# The game opens its window on the X display, runs steps, draws frames (its
# window shows the background and the red crosshair under the pointer), and
# ends normally on SIGTERM: exit status 0, every system's destructor line in
# creation order, then "Program Ending".
# Arguments: path of velkgame, data folder. Needs DISPLAY (xvfb-run sets it).
set -u
game=$1
data=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/windowlib.bash"

# One CARD32 of the screenshot's header (big-endian) at byte offset $1.
header_field() {
    od -An -tu1 -j "$1" -N 4 "$work/shot.xwd" | awk '{print (($1 * 256 + $2) * 256 + $3) * 256 + $4}'
}

# True when a screenshot of the game's window shows a drawn frame: mostly the
# light background, and a compact red cluster the size of the crosshair
# (64 world units; the window shows 1080 world units top to bottom).
frame_drawn() {
    xwd -id "$wid" -silent >"$work/shot.xwd" 2>/dev/null || return 1
    local width height order bpp stride
    width=$(header_field 16)
    height=$(header_field 20)
    order=$(header_field 28)
    bpp=$(header_field 44)
    stride=$(header_field 48)
    [[ $bpp -eq 32 && $stride -eq $((width * 4)) && $width -gt 0 && $height -gt 0 ]] || return 1
    # Pixels are B G R x (least significant byte first) or x R G B.
    tail -c $((width * height * 4)) "$work/shot.xwd" | od -An -v -tu1 -w4 |
        awk -v w="$width" -v h="$height" -v lsb=$((order == 0)) '
            {
                if (lsb) { r = $3; g = $2; b = $1 } else { r = $2; g = $3; b = $4 }
                if (r > 200 && g > 200 && b > 200) light++
                if (r > 150 && g < 110 && b < 110) {
                    i = NR - 1; x = i % w; y = int(i / w)
                    if (red == 0 || x < x0) x0 = x; if (red == 0 || x > x1) x1 = x
                    if (red == 0 || y < y0) y0 = y; if (red == 0 || y > y1) y1 = y
                    red++
                }
            }
            END {
                size = 64 * h / 1080
                ok = light > w * h / 2 && red > 50 &&
                     x1 - x0 + 1 >= size / 2 && x1 - x0 + 1 <= size * 1.2 &&
                     y1 - y0 + 1 >= size / 2 && y1 - y0 + 1 <= size * 1.2
                printf "light %d, red %d in %dx%d at (%d, %d)\n", light, red, x1 - x0 + 1, y1 - y0 + 1, x0, y0
                exit !ok
            }' >"$work/shot.txt"
}

# Wait until the window is on the display (the systems are initialised and
# the main loop starts right after), then until it shows a drawn frame
# (another test's window may cover it for a moment).
start_game
wait_until 45 frame_drawn || fail "no drawn frame on the screen: $(cat "$work/shot.txt" 2>/dev/null)"
# The main loop never sleeps: a running game has used CPU time.
cpu_used() { [[ $(awk '{print $14 + $15}' "/proc/$pid/stat") -gt 0 ]]; }
wait_until 10 cpu_used || fail "the game used no CPU time"

kill -TERM "$pid"
wait_ended 20 || fail "the game did not end within 20 s of SIGTERM"
wait "$pid"
status=$?
[[ $status -eq 0 ]] || fail "exit status $status"

# The destructor lines of the systems, in creation order, then the last line.
expected=("Destructor of WindowSystem" "Destructor of InputSystem" "Destructor of PhysicsSystem"
          "Destructor of ColliderSystem" "Destructor of RenderSystem" "Program Ending")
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
