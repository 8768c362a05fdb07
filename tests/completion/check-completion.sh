#!/usr/bin/env bash
# The bash completion as bash runs it: the function registered for monster-entry, driven through
# COMP_WORDS and COMP_CWORD as the shell sets them, and the words it offers compared.
# Usage: check-completion.sh COMPLETION-FILE OPTION-WORDS-PROGRAM PROGRAM (the first program
# prints the program's options as the words offered for them, one a line; PROGRAM is
# monster-entry, which lists the names)
set -u
completion=$(realpath "$1")
options_program=$2
program=$(realpath "$3")
program_dir=$(dirname "$program")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# offered DIRECTORY LOCALE WORD...: the words offered for the last WORD, one a line.
offered() {
    local dir=$1 locale=$2
    shift 2
    (cd "$dir" && OPTIONS_ASKED=$work/compopt PATH=$program_dir:$PATH LC_ALL=$locale LOCPATH=$work/locales \
        bash --norc --noprofile -c '
        source "$0"
        # What the completion asks of readline, which a call outside a Tab cannot show.
        compopt() { printf "%s\n" "$*" >>"$OPTIONS_ASKED"; }
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"
        COMP_POINT=${#COMP_LINE}
        _monster_entry monster-entry "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}"
    ' "$completion" monster-entry "$@")
}

# expect WHAT EXPECTED ACTUAL
expect() {
    if [[ $2 != "$3" ]]; then
        printf 'FAIL: %s\n  expected: %q\n  offered:  %q\n' "$1" "$2" "$3"
        failures=$((failures + 1))
    fi
}

registered=$(bash --norc --noprofile -c 'source "$0"; complete -p monster-entry' "$completion")
expect "complete -p" "complete -F _monster_entry monster-entry" "$registered"

all=$("$options_program") || { echo "FAIL: $options_program printed no options"; exit 1; }
expect "an empty word offers every option" "$all" "$(offered "$work" C.UTF-8 "")"
expect "a dash offers every option" "$all" "$(offered "$work" C.UTF-8 -)"
expect "--re" $'--remove\n--remove-line' "$(offered "$work" C.UTF-8 --re)"
expect "--d" "--dry-run" "$(offered "$work" C.UTF-8 --d)"
expect "--ed" $'--edit\n--edit-line' "$(offered "$work" C.UTF-8 --ed)"
expect "options after -n" $'--remove\n--remove-line' "$(offered "$work" C.UTF-8 -n --rem)"
expect "nothing after --" "" "$(offered "$work" C.UTF-8 -- -)"
expect "the formats" "json" "$(offered "$work" C.UTF-8 --export --format j)"
mkdir -p "$work/sheets" && : >"$work/sheets/monsters.csv" && : >"$work/sheets/more.csv"
expect "files to import" "monsters.csv" "$(offered "$work/sheets" C.UTF-8 --import mon)"
expect "standard input to import" "-" "$(offered "$work/sheets" C.UTF-8 --import -)"
expect "no names without a data file" "" "$(offered "$work" C.UTF-8 --remove "")"

# Code page 437 lines with CR LF: Örkki (0x99), a name with a blank, a name that is shell code,
# a last line without its line end, and the end-of-file mark with bytes after it.
mkdir "$work/data"
printf 'Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n' >"$work/data/MONSTERS.DAT"
printf '\x99rkki,\x94rkkiin,O,4,10,5,2,1,4,1,6\r\n' >>"$work/data/MONSTERS.DAT"
printf 'Iso peikko,isoon peikkoon,P,6,40,30,4,2,8,4,5\r\n' >>"$work/data/MONSTERS.DAT"
printf '$(touch hacked),x,X,1,1,1,1,1,1,1,1\r\n' >>"$work/data/MONSTERS.DAT"
printf 'Lepakko,lepakkoon,b,8,3,1,0,0,1,1,9\x1a\x1a\x1a' >>"$work/data/MONSTERS.DAT"
# Each name quoted for the command line as bash reads it back, never expanded.
names=$'Peikko\nÖrkki\nIso\\ peikko\n\\$\\(touch\\ hacked\\)\nLepakko'
expect "every name, in UTF-8" "$names" "$(offered "$work/data" C.UTF-8 --remove "")"
expect "names starting with Ö" "Örkki" "$(offered "$work/data" C.UTF-8 --remove Ö)"
expect "names starting with P" "Peikko" "$(offered "$work/data" C.UTF-8 --remove P)"
expect "names after --edit" "Örkki" "$(offered "$work/data" C.UTF-8 --edit Ö)"
expect "--edit=P" "Peikko" "$(offered "$work/data" C.UTF-8 --edit = P)"
expect "--remove=Ö" "Örkki" "$(offered "$work/data" C.UTF-8 --remove = Ö)"
expect "a quoted word" "Iso\ peikko" "$(offered "$work/data" C.UTF-8 --remove '"Iso p')"
expect "a backslashed blank" "Iso\ peikko" "$(offered "$work/data" C.UTF-8 --remove 'Iso\ p')"
expect "nothing after --remove-line" "" "$(offered "$work/data" C.UTF-8 --remove-line "")"
expect "nothing after --edit-line" "" "$(offered "$work/data" C.UTF-8 --edit-line "")"
[[ -e $work/data/hacked ]] && { echo "FAIL: a name in the data file was run as a command"; failures=$((failures + 1)); }

# The C locale reads a typed Ö as UTF-8, so that is how it is offered, never cut to "rkki";
# bash quotes its bytes there.
c_orkki=$(offered "$work/data" C --remove Ö)
expect "Ö in the C locale" "\$'\\303\\226rkki'" "$c_orkki"
eval "name=$c_orkki"
(cd "$work/data" && LC_ALL=C "$program" --remove "$name" -n >/dev/null 2>&1) ||
    { echo "FAIL: --remove in the C locale does not take the offered $c_orkki"; failures=$((failures + 1)); }

# Names that are not file names: a directory of the same name gets no "/" and "~root" stays as
# it is; a control byte comes as its glyph (ESC as ←), so no escape sequence reaches the terminal.
mkdir "$work/hostile"
printf 'Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n~root,x,X,1,1,1,1,1,1,1,1\r\n' \
    >"$work/hostile/MONSTERS.DAT"
printf '\x1b]2;pwned\x07\x1a,x,X,1,1,1,1,1,1,1,1\r\n' >>"$work/hostile/MONSTERS.DAT"
mkdir "$work/hostile/Peikko"
rm -f "$work/compopt"
expect "a name that is a directory" "Peikko" "$(offered "$work/hostile" C.UTF-8 --remove P)"
# As file names readline would complete them: "Peikko/" for the directory, "~root" expanded.
expect "no file-name completion of names" "" "$(grep filenames "$work/compopt" 2>/dev/null)"
expect "a name with a tilde" "\~root" "$(offered "$work/hostile" C.UTF-8 --remove "~")"
escape=$(offered "$work/hostile" C.UTF-8 --remove "←")
expect "a name with control bytes" "←\]2\;pwned•→" "$escape"
# What is offered is what --remove takes: each word, read back by the shell, removes its line.
for word in "$escape" "\~root" "Peikko"; do
    eval "name=$word"
    (cd "$work/hostile" && LC_ALL=C.UTF-8 "$program" --remove "$name" -n >/dev/null 2>&1) ||
        { echo "FAIL: --remove does not take the offered $word"; failures=$((failures + 1)); }
done

# The data file's name in another letter case, as the program takes it.
mkdir "$work/lower"
cp "$work/data/MONSTERS.DAT" "$work/lower/monsters.dat"
expect "monsters.dat in lower case" "Örkki" "$(offered "$work/lower" C.UTF-8 --remove Ö)"

# In a Latin-1 locale Ö is the one byte 0xD6.
mkdir -p "$work/locales"
if localedef -i fi_FI -f ISO-8859-1 "$work/locales/fi_FI.ISO-8859-1" >/dev/null 2>&1 ||
    [[ -d $work/locales/fi_FI.ISO-8859-1 ]]; then
    expect "a name in Latin-1" "$(printf '\xd6rkki')" \
        "$(offered "$work/data" fi_FI.ISO-8859-1 --remove "$(printf '\xd6')")"
else
    echo "FAIL: localedef could not make fi_FI.ISO-8859-1"
    failures=$((failures + 1))
fi

[[ $failures == 0 ]] && echo "completion: all words as expected"
exit $((failures > 0))
