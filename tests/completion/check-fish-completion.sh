#!/usr/bin/env bash
# The fish completion as fish runs it: fish, with the completion directory of the tree first in
# its search path, asked what it completes for a command line (complete -C), and the candidates
# compared. fish quotes a candidate itself as it inserts it.
# Usage: check-fish-completion.sh COMPLETION-DIRECTORY OPTION-WORDS-PROGRAM PROGRAM
set -u
completion_dir=$(realpath "$1")
options_program=$2
program=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# offered DIRECTORY LOCALE LINE: the candidates for LINE, without their descriptions, sorted.
offered() {
    (cd "$1" && PATH=$(dirname "$program"):$PATH LC_ALL=$2 fish --no-config -c \
        'set -p fish_complete_path $argv[1]; complete -C $argv[2]' "$completion_dir" "$3") |
        cut -f1 | LC_ALL=C sort
}

expect() {
    if [[ $2 != "$3" ]]; then
        printf 'FAIL: %s\n  expected: %q\n  offered:  %q\n' "$1" "$2" "$3"
        failures=$((failures + 1))
    fi
}

mkdir "$work/data"
printf 'Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n' >"$work/data/MONSTERS.DAT"
printf '\x99rkki,\x94rkkiin,O,4,10,5,2,1,4,1,6\r\n' >>"$work/data/MONSTERS.DAT"
printf 'Iso peikko,isoon peikkoon,P,6,40,30,4,2,8,4,5\r\n' >>"$work/data/MONSTERS.DAT"
printf '$(touch hacked),x,X,1,1,1,1,1,1,1,1\r\n' >>"$work/data/MONSTERS.DAT"
printf '\x1b]2;pwned\x07,x,X,1,1,1,1,1,1,1,1\r\n' >>"$work/data/MONSTERS.DAT"
mkdir "$work/data/Peikko"

all=$("$options_program" | grep -v '^--$' | LC_ALL=C sort)
expect "a dash offers every option" "$all" "$(offered "$work/data" C.UTF-8 'monster-entry -')"
names=$(printf '%s\n' '$(touch hacked)' 'Iso peikko' Peikko '←]2;pwned•' Örkki | LC_ALL=C sort)
expect "every name" "$names" "$(offered "$work/data" C.UTF-8 'monster-entry --remove ')"
expect "names starting with Ö" "Örkki" "$(offered "$work/data" C.UTF-8 'monster-entry --remove Ö')"
expect "--remove=Ö" "--remove=Örkki" "$(offered "$work/data" C.UTF-8 'monster-entry --remove=Ö')"
expect "a name after -n" "Peikko" "$(offered "$work/data" C.UTF-8 'monster-entry -n --remove Pe')"
expect "no names after --remove-line" "" "$(offered "$work/data" C.UTF-8 'monster-entry --remove-line ')"
[[ -e $work/data/hacked ]] && { echo "FAIL: a name in the data file was run"; failures=$((failures + 1)); }

# Every candidate is a name that --remove takes; in the C locale too, where Ö is typed as UTF-8.
for locale in C.UTF-8 C; do
    expect "every name in $locale" "$names" "$(offered "$work/data" "$locale" 'monster-entry --remove ')"
    while IFS= read -r name; do
        (cd "$work/data" && LC_ALL=$locale "$program" --remove "$name" -n >/dev/null 2>&1) ||
            { echo "FAIL: --remove in $locale does not take the offered $name"; failures=$((failures + 1)); }
    done < <(offered "$work/data" "$locale" 'monster-entry --remove ')
done

[[ $failures == 0 ]] && echo "fish completion: all words as expected"
exit $((failures > 0))
