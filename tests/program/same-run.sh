#!/bin/sh
# One whole redirected run of two builds of the program on the same answers, each in a fresh
# directory: the screen text, the exit code and MONSTERS.DAT must be the same bytes.
#   same-run.sh ANSWERS REFERENCE-PROGRAM PROGRAM [RUNNER...]
# RUNNER, when given, starts PROGRAM (an emulator for a program of another machine).
set -eu
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
answers=$(absolute "$1") reference=$(absolute "$2") program=$(absolute "$3")
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {
    name=$1
    shift
    mkdir "$work/$name"
    status=0
    (cd "$work/$name" && "$@" <"$answers" >screen 2>errors) || status=$?
    echo "$status" >"$work/$name/status"
}

run reference "$reference"
run tested "$@" "$program"
for part in status screen errors MONSTERS.DAT; do
    if ! cmp "$work/reference/$part" "$work/tested/$part"; then
        echo "$part differs:"
        diff "$work/reference/$part" "$work/tested/$part" | head -n 20
        exit 1
    fi
done
test -s "$work/tested/MONSTERS.DAT" || { echo "no line written"; exit 1; }
echo "same screen, exit code and data line: $(cat "$work/tested/MONSTERS.DAT" | tr -d '\r')"
