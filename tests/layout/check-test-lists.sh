#!/bin/sh
# Every case that a test executable lists is a test that ctest runs, and ctest runs no case that
# its executable does not list: a name the test discovery misreads (one that ends in a backslash
# merges with the next) leaves a case out unseen.
# Usage: check-test-lists.sh BUILD_DIR EXECUTABLE...
set -eu
build=$1
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# "N: Test command: EXE "--gtest_filter=SUITE.CASE" ...", the executable quoted or not.
ctest --test-dir "$build" -N -V |
    sed -n 's/^[0-9]*: Test command: "\{0,1\}\([^" ]*\)"\{0,1\} "--gtest_filter=\([^"]*\)".*/\1 \2/p' |
    sort >"$scratch/run"

for executable in "$@"; do
    # A suite's line starts in the first column, its cases' lines are indented; a parameterized
    # case is followed by its parameter as a comment.
    "$executable" --gtest_list_tests |
        awk -v exe="$executable" '
            /^Running main/ { next }
            /^[^ ]/ { suite = $1; next }
            /^  [^ ]/ { print exe " " suite $1 }'
done | sort >"$scratch/listed"

# Only the executables named are compared: ctest also runs tests of its own.
cut -d' ' -f1 "$scratch/listed" | sort -u >"$scratch/executables"
awk 'NR == FNR { named[$1] = 1; next } ($1 in named)' "$scratch/executables" "$scratch/run" \
    >"$scratch/run-named"
if ! diff "$scratch/listed" "$scratch/run-named" >"$scratch/difference"; then
    echo "Cases listed by the executables (<) and run by ctest (>) differ:"
    cat "$scratch/difference"
    exit 1
fi
echo "$(wc -l <"$scratch/listed") cases of $# executables, each run by ctest"
