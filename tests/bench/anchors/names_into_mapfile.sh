# The floor for completing a monster's name after --remove in bash: the names cut out of
# MONSTERS.DAT with sed, turned from code page 437 into the locale's character set with iconv,
# those that begin with the word kept by awk, and the whole read into COMPREPLY with one mapfile.
_monster_entry_names_anchor() {
    local word=${COMP_WORDS[COMP_CWORD]}
    mapfile -t COMPREPLY < <(LC_ALL=C sed -e 's/\r$//' -e 's/,.*//' -e 's/\x1a.*//' -e '/^$/d' \
        MONSTERS.DAT | iconv -c -f CP437 -t "$(locale charmap)" | awk -v word="$word" \
        'index($0, word) == 1')
}

complete -F _monster_entry_names_anchor monster-entry
