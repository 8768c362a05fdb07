# One Tab after "monster-entry --remove WORD" as bash's programmable completion takes it: the
# script that `complete` registered for monster-entry is sourced (after bash-completion, where it
# is installed, as an interactive shell has it), and its function is called with the COMP_
# variables bash sets. Prints the microseconds the call took and the number of names offered.
#   bash complete_tab.sh SCRIPT BINARY_DIRECTORY WORD
script=$1
PATH=$2:$PATH
word=$3
if [[ -r /usr/share/bash-completion/bash_completion ]]; then
    . /usr/share/bash-completion/bash_completion
fi
. "$script"
read -r -a registered <<<"$(complete -p monster-entry)"
function=""
for ((i = 0; i < ${#registered[@]}; i++)); do
    [[ ${registered[i]} == -F ]] && function=${registered[i + 1]}
done
[[ -n $function ]] || exit 2

COMP_WORDS=(monster-entry --remove "$word")
COMP_CWORD=2
COMP_LINE="monster-entry --remove $word"
COMP_POINT=${#COMP_LINE}
COMP_TYPE=9
COMP_KEY=9
COMPREPLY=()
start=$EPOCHREALTIME
"$function" monster-entry "$word" --remove 2>/dev/null
end=$EPOCHREALTIME
echo "$(((${end/./} - ${start/./}))) ${#COMPREPLY[@]}"
