#!/usr/bin/env bash
# Without a display (DISPLAY and WAYLAND_DISPLAY unset, no video driver
# chosen) the game cannot show its window: it ends within a few seconds with
# a non-zero status and says why, instead of running unseen.
# Arguments: path of velkgame, data folder.
set -u
game=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$data" || exit 1
start=$(date +%s)
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout -s KILL 20 "$game" >"$work/out" 2>"$work/err"
status=$?
elapsed=$(($(date +%s) - start))
fail() {
    echo "FAIL: $*"
    echo "--- stdout"; cat "$work/out"
    echo "--- stderr"; cat "$work/err"
    exit 1
}
[[ $status -ne 0 ]] || fail "exit status 0"
[[ $status -ne 137 ]] || fail "still running after 20 s"
[[ $elapsed -le 10 ]] || fail "took $elapsed s to end"
grep -q "no display available" "$work/out" "$work/err" || fail "the reason is not given"
echo "PASS (status $status after $elapsed s)"
