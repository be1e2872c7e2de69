#!/usr/bin/env bash
# Configuring a build folder a second time (as scripts/build, and with it
# scripts/run and scripts/test, does at every call) changes no compile or link
# line, and a build after it has nothing to do: no source is compiled again.
# A fresh folder is configured with the options of the build under test, one
# engine source is compiled, the folder is configured again, and then the
# compile and link lines of every target must be as they were and the compiled
# object must still be up to date.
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
# Every compile and link line of the folder, in files named after their place.
lines() {
    mkdir -p "$work/$1"
    (cd "$dir" && find . -path './CMakeFiles/*.dir/*' \( -name flags.make -o -name link.txt \) |
        while read -r f; do cp "$f" "$work/$1/$(echo "${f#./}" | tr / _)"; done)
    cp "$dir/compile_commands.json" "$work/$1/"
}

configure "$@"
lines first

# The smallest engine source: its object, and the target whose rules build it.
read -r object target < <(python3 - "$dir/compile_commands.json" <<'PY'
import json, os, shlex, sys
entries = [e for e in json.load(open(sys.argv[1])) if "/velkengine/" in e["file"]]
entry = min(entries, key=lambda e: os.path.getsize(e["file"]))
args = shlex.split(entry["command"])
output = args[args.index("-o") + 1]
print(output, output.split("/")[1])
PY
)
[[ -n ${object:-} && -n ${target:-} ]] || fail "no engine source in compile_commands.json"
build_rules=(-C "$dir" -f "CMakeFiles/$target/build.make")
make -s "${build_rules[@]}" "$object" >"$work/make.log" 2>&1 ||
    { cat "$work/make.log"; fail "compiling $object failed"; }
make -q "${build_rules[@]}" "$object" || fail "$object is out of date right after it was built"

sleep 1  # a rewritten file would get a later time stamp
configure "$@"
lines second

diff -r "$work/first" "$work/second" >"$work/lines.diff" ||
    { cat "$work/lines.diff"; fail "configuring again changed compile or link lines"; }
make -q "${build_rules[@]}" "$object" || fail "after configuring again, $object would be compiled again"
echo "PASS ($(ls "$work/first" | wc -l) files of compile and link lines unchanged, $object up to date)"
