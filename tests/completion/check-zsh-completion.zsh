#!/usr/bin/env zsh
# The zsh completion as zsh runs it: an interactive zsh on a pseudo-terminal (zpty) with the
# completion system loaded from the tree, a Tab typed after a command line, and the matches that
# the completion adds (as zsh will insert them, quoted) compared.
# Usage: check-zsh-completion.zsh COMPLETION-DIRECTORY OPTION-WORDS-PROGRAM PROGRAM
emulate -L zsh
setopt err_return no_unset
zmodload zsh/zpty
completion_dir=${1:A} options_program=$2 program=${3:A}
work=$(mktemp -d)
trap 'zpty -d shell 2>/dev/null; rm -rf $work' EXIT
integer failures=0 round=0

zpty -b shell zsh -f -i
# The matches of each compadd call, as they would be added, are written to the capture file.
zpty -w shell "PS1='%% '; fpath=($completion_dir \$fpath); PATH=${program:h}:\$PATH"
zpty -w shell "autoload -Uz compinit; compinit -u -D"
zpty -w shell "compadd() { if (( \${@[(I)-[OAD]]} )); then builtin compadd \"\$@\"; return; fi;" \
    "local -a hits; builtin compadd -A hits \"\$@\"; print -rl -- \$hits >>$work/capture;" \
    "builtin compadd \"\$@\"; }"

# Waits until the shell has run what was typed before: a word that only its output holds.
settle() {
    round+=1
    zpty -w shell $'\C-u'"print -r -- \${(U):-settled}-$round"
    zpty -r shell _ "*SETTLED-$round*"
}

# offered DIRECTORY LOCALE LINE: the matches for LINE completed with a Tab, sorted, one a line.
offered() {
    zpty -w shell "cd ${(q)1}; export LC_ALL=$2"
    settle
    rm -f $work/capture
    zpty -w -n shell "$3"$'\t'
    settle
    [[ -e $work/capture ]] && print -rl -- ${(o)${(f)"$(<$work/capture)"}}
    return 0
}

expect() {
    if [[ $2 != $3 ]]; then
        print -r -- "FAIL: $1"
        print -r -- "  expected: ${(q+)2}"
        print -r -- "  offered:  ${(q+)3}"
        failures+=1
    fi
}

mkdir $work/data
printf 'Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n' >$work/data/MONSTERS.DAT
printf '\x99rkki,\x94rkkiin,O,4,10,5,2,1,4,1,6\r\n' >>$work/data/MONSTERS.DAT
printf 'Iso peikko,isoon peikkoon,P,6,40,30,4,2,8,4,5\r\n' >>$work/data/MONSTERS.DAT
printf '$(touch hacked),x,X,1,1,1,1,1,1,1,1\r\n' >>$work/data/MONSTERS.DAT
printf '\x1b]2;pwned\x07,x,X,1,1,1,1,1,1,1,1\r\n' >>$work/data/MONSTERS.DAT
mkdir $work/data/Peikko

option_words=$($options_program | grep -v '^--$' | sort)
expect "a dash offers every option" $option_words "$(offered $work/data C.UTF-8 'monster-entry -' |
    grep -v '^--$')"
names=($'\\$\\(touch\\ hacked\\)' $'Iso\\ peikko' Peikko $'←\\]2\\;pwned•' Örkki)
expect "every name, quoted" ${(F)${(o)names}} \
    "$(offered $work/data C.UTF-8 'monster-entry --remove ')"
expect "names starting with Ö" "Örkki" "$(offered $work/data C.UTF-8 'monster-entry --remove Ö')"
expect "--remove=Ö" "Örkki" "$(offered $work/data C.UTF-8 'monster-entry --remove=Ö')"
expect "a name after -n" "Peikko" "$(offered $work/data C.UTF-8 'monster-entry -n --remove Pe')"
expect "a name that is a directory" "Peikko" "$(offered $work/data C.UTF-8 'monster-entry --remove Pe')"
[[ -e $work/data/hacked ]] && { print "FAIL: a name in the data file was run"; failures+=1 }

# Every word offered, read back as the shell reads it, is a name that --remove takes; in the C
# locale too, where Ö is typed as UTF-8.
for locale in C.UTF-8 C; do
    for word in ${(f)"$(offered $work/data $locale 'monster-entry --remove ')"}; do
        (cd $work/data && LC_ALL=$locale $program --remove ${(Q)word} -n >/dev/null 2>&1) ||
            { print -r -- "FAIL: --remove in $locale does not take the offered $word"; failures+=1 }
    done
done
expect "Ö in the C locale" 1 "$(offered $work/data C 'monster-entry --remove ' | grep -c rkki)"

(( failures == 0 )) && print "zsh completion: all words as expected"
exit $(( failures > 0 ))
