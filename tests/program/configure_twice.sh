#!/usr/bin/env bash
# Configuring a build folder a second time (as scripts/build, and with it
# scripts/run and scripts/test, does at every call) changes no compile or link
# line nor a unity build's sources, and a build after it has nothing to do: no
# source is compiled again.
# A fresh folder is configured with the options of the build under test and
# every object file it would compile is stood in for by an empty file newer
# than all it depends on (so that make takes it as built, without compiling
# anything). After the folder is configured again, the compile and link lines
# of every target must be as they were, and make must still take every object
# as up to date.
# Arguments: source folder, then the CMake options of the build under test.
set -u
src=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dir=$work/build
fail() {
    echo "FAIL: $*"
    exit 1
}
configure() {
    cmake -S "$src" -B "$dir" -G "Unix Makefiles" "$@" >"$work/configure.log" 2>&1 ||
        { cat "$work/configure.log"; fail "configure failed"; }
}
# Every compile and link line of the folder, and the sources of a unity build
# with their time stamps (not the objects stood in for them), in files named
# after their place.
lines() {
    mkdir -p "$work/$1"
    (cd "$dir" && find . -path './CMakeFiles/*.dir/*' \( -name flags.make -o -name link.txt -o -name 'unity_*' \) ! -name '*.o' |
        while read -r f; do cp "$f" "$work/$1/$(echo "${f#./}" | tr / _)"; done)
    (cd "$dir" && find . -path './CMakeFiles/*.dir/Unity/*' ! -name '*.o' -printf '%P %T@\n' | sort) >"$work/$1/unity-times"
    cp "$dir/compile_commands.json" "$work/$1/"
}
# The targets whose objects make takes as out of date (all of one target's
# objects are asked of make at once), one line each.
out_of_date() {
    local target
    for target in $(cut -d/ -f2 "$work/objects" | sort -u); do
        make -q -C "$dir" -f "CMakeFiles/$target/build.make" $(grep "^CMakeFiles/$target/" "$work/objects") \
            >/dev/null 2>&1 || echo "${target%.dir}"
    done
}

configure "$@"
lines first

# Every object file of the folder (the output of each compile line), stood in
# for by an empty file a second newer than every file configuring wrote.
sleep 1
python3 - "$dir" >"$work/objects" <<'PY'
import json, os, shlex, sys
os.chdir(sys.argv[1])
for entry in json.load(open("compile_commands.json")):
    args = shlex.split(entry["command"])
    obj = args[args.index("-o") + 1]
    os.makedirs(os.path.dirname(obj), exist_ok=True)
    open(obj, "w").close()
    print(obj)
PY
[[ -s $work/objects ]] || fail "no compile line in compile_commands.json"
stale=$(out_of_date)
[[ -z $stale ]] || fail "right after they were made, make takes objects of these as out of date: $stale"

sleep 1  # a file written again would get a later time stamp
configure "$@"
lines second

diff -r "$work/first" "$work/second" >"$work/lines.diff" ||
    { cat "$work/lines.diff"; fail "configuring again changed compile or link lines"; }
stale=$(out_of_date)
[[ -z $stale ]] || fail "after configuring again, make would compile objects of these again: $stale"
echo "PASS ($(wc -l <"$work/objects") objects up to date, compile and link lines unchanged)"
