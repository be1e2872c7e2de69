#!/usr/bin/env bash
# The level generator is deterministic and its committed output is current:
# writing every scene again into a fresh folder gives the same bytes as the
# files under data/.
# Arguments: path of velkgame and the tests' data folder (both unused: the
# committed files under the source tree's data/ are the ones compared).
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
data=$root/data
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each run of the generator is bounded (a few seconds on an idle machine), so
# that the test's time limit follows from its bounds (timelimit.py).
timeout 60 /usr/bin/python3 "$root/tools/levels/generate.py" --out "$work" >/dev/null ||
    { echo "FAIL: generator failed or ran over 60 s"; exit 1; }
count=0
while IFS= read -r -d '' file; do
    rel=${file#"$work/"}
    cmp -s "$file" "$data/$rel" || { echo "FAIL: $rel differs from the generated file"; exit 1; }
    count=$((count + 1))
done < <(find "$work" -type f -print0)
[[ $count -gt 20 ]] || { echo "FAIL: only $count files generated"; exit 1; }
# A second run writes the same bytes again.
second=$(mktemp -d)
trap 'rm -rf "$work" "$second"' EXIT
timeout 60 /usr/bin/python3 "$root/tools/levels/generate.py" --out "$second" >/dev/null ||
    { echo "FAIL: generator failed or ran over 60 s"; exit 1; }
diff -r "$work" "$second" >/dev/null || { echo "FAIL: two runs differ"; exit 1; }
echo "PASS: $count generated files match"
