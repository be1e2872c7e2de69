# Sourced first by a window test that runs on an X server of its own, so that
# no other test's window takes the keyboard focus or covers the game: the
# test starts again under xvfb-run, with a screen of the game's window size
# and the same arguments, then sources windowlib.bash.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [[ -z ${VELK_OWN_DISPLAY:-} ]]; then
    VELK_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x720x24" bash "${BASH_SOURCE[1]}" "$@"
fi
source "$here/windowlib.bash"
