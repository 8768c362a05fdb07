# fish completion for monster-entry: the options, and after --remove and --edit the names of the
# monsters in MONSTERS.DAT of the current directory as the program lists them (--names), as the
# bash and zsh completions take them; fish quotes each for the command line.

# The names that --remove takes, in the locale's character set, a control byte as its glyph.
function __monster_entry_names
    set -l program (commandline -opc)[1]
    command $program --names '' 2>/dev/null
end

complete -c monster-entry -f
complete -c monster-entry -s h -l help -d 'Show the help and exit'
complete -c monster-entry -s V -l version -d 'Show the version and the licence and exit'
complete -c monster-entry -l list -d 'Show MONSTERS.DAT as a table and check every line'
complete -c monster-entry -l remove -x -a '(__monster_entry_names)' -d 'Remove the monster named NAME'
complete -c monster-entry -l remove-line -x -d 'Remove line LINE as --list numbers it'
complete -c monster-entry -l edit -x -a '(__monster_entry_names)' -d 'Correct the monster named NAME'
complete -c monster-entry -l edit-line -x -d 'Correct line LINE as --list numbers it'
complete -c monster-entry -l export -d 'Write every monster as CSV on standard output'
complete -c monster-entry -l format -x -a 'csv json' -d 'What --export writes'
complete -c monster-entry -l import -r -F -d 'Append a monster line for each row of a CSV file'
complete -c monster-entry -s n -l dry-run -d 'Show the line that would be removed, change nothing'
complete -c monster-entry -l names -x -d 'List the names that --remove and --edit take'
