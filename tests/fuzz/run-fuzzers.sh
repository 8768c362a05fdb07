#!/bin/sh
# Runs the fuzz targets all at once for the same time, each in a number of processes that share a
# scratch copy of its seed corpus (so the tree stays clean), then prints each target's count of
# inputs and of findings. A finding's input lands in BUILD/artifacts/, its report in the log.
#
# Usage: run-fuzzers.sh BUILD SECONDS PROCESSES TARGET...
# tests/fuzz/TARGET.options holds libFuzzer flags of that target and, as processes=N, how many
# times PROCESSES it runs in (1 when not given: a slow target takes more); tests/fuzz/TARGET.dict
# is its dictionary. Both files are optional.
set -u
build=$1
seconds=$2
perShare=$3
shift 3
here=$(dirname "$0")

optionsOf() {
    [ -f "$here/$1.options" ] && grep -v -e '^#' -e '^processes=' "$here/$1.options"
}
processesOf() {
    share=1
    [ -f "$here/$1.options" ] && share=$(sed -n 's/^processes=//p' "$here/$1.options")
    echo $((${share:-1} * perShare))
}

mkdir -p "$build/artifacts"
for target in "$@"; do
    corpus=$build/corpus/$target
    rm -rf "$corpus" "$build/$target".*.log "$build/$target".*.status
    mkdir -p "$corpus"
    cp "$here/corpus/$target"/* "$corpus/"
    flags=$(optionsOf "$target")
    [ -f "$here/$target.dict" ] && flags="$flags -dict=$here/$target.dict"
    processes=$(processesOf "$target")
    echo "== $target: $seconds s in $processes processes, logs in $build/$target.N.log"
    process=1
    while [ "$process" -le "$processes" ]; do
        log=$build/$target.$process.log
        (
            # shellcheck disable=SC2086 # the options are separate words
            ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
                "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 \
                -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" $flags \
                "$corpus" >"$log" 2>&1
            echo $? >"$build/$target.$process.status"
        ) &
        process=$((process + 1))
    done
done
wait

# A process's inputs: its final count, or for one that stopped at a finding the last one it told.
inputsIn() {
    count=$(sed -n 's/^stat::number_of_executed_units: *//p' "$1" | tail -n 1)
    [ -n "$count" ] || count=$(sed -n 's/^#\([0-9][0-9]*\).*/\1/p' "$1" | tail -n 1)
    echo "${count:-0}"
}

failed=0
for target in "$@"; do
    inputs=0
    findings=0
    processes=$(processesOf "$target")
    process=1
    while [ "$process" -le "$processes" ]; do
        log=$build/$target.$process.log
        inputs=$((inputs + $(inputsIn "$log")))
        if [ "$(cat "$build/$target.$process.status")" != 0 ]; then
            findings=$((findings + 1))
            tail -n 40 "$log"
        fi
        process=$((process + 1))
    done
    echo "$target: $inputs inputs, $findings findings"
    [ "$findings" = 0 ] || failed=1
done
exit "$failed"
