#!/bin/sh
# Includes run downward only: the entry point > the command line > removal, listing, monster;
# monster > fieldinput > lineeditor > console > keys, numtext, runtime > posix; monster, listing
# and removal > datafile > files. The data file's room holds MONSTERS.DAT's layout and line
# format on top of the files; the listing stands on it and shows through the terminal; the
# removal stands on it beside the listing and uses the listing's table. The terminal stands
# beside the console: charset at its foot, keyboard above it and the key vocabulary (keys),
# terminal on top (it owns the keyboard it reads). Of the console, the terminal takes only the
# device interface it implements and the reader of redirected characters it makes. Prints every
# include that runs another way.
set -u
src=${1:-$(dirname "$0")/../../src}

allowed() {
    case $1 in
        posix) echo "posix" ;;
        runtime) echo "runtime posix" ;;
        numtext) echo "numtext" ;;
        keys) echo "keys" ;;
        console) echo "console keys numtext runtime posix" ;;
        lineeditor) echo "lineeditor console keys runtime posix" ;;
        fieldinput) echo "fieldinput lineeditor console keys numtext runtime posix" ;;
        files) echo "files numtext runtime posix" ;;
        charset) echo "charset" ;;
        keyboard) echo "keyboard charset keys posix" ;;
        terminal) echo "terminal keyboard charset console keys runtime posix" ;;
        datafile) echo "datafile keyboard charset keys files runtime posix" ;;
        monster) echo "monster datafile fieldinput files console keys numtext runtime posix" ;;
        listing) echo "listing datafile terminal keyboard charset keys files console numtext runtime posix" ;;
        removal) echo "removal datafile listing files charset keys console numtext runtime posix" ;;
        cli) echo "cli removal charset runtime posix" ;;
        *) echo "" ;;
    esac
}

# What the terminal may take from the console; the other folders take what they are allowed whole.
console_part() {
    case $1 in
        terminal) echo "console/ConsoleDevice.h console/ScreenState.h console/RedirectedInput.h" ;;
        *) echo "" ;;
    esac
}

failures=0
complain() {
    echo "$1: includes $2, which $3"
    failures=$((failures + 1))
}

for folder in "$src"/*/; do
    folder=${folder%/}
    name=${folder##*/}
    permitted=$(allowed "$name")
    if [ -z "$permitted" ]; then
        echo "$name: a folder the include order does not know"
        failures=$((failures + 1))
        continue
    fi
    console_files=$(console_part "$name")
    for file in "$folder"/*.h "$folder"/*.cpp; do
        [ -f "$file" ] || continue
        base=${file##*/}
        for included in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file"); do
            target=${included%%/*}
            case " $permitted " in
                *" $target "*) ;;
                *) complain "$name/$base" "$included" "runs up or sideways"; continue ;;
            esac
            [ "$target" = console ] && [ -n "$console_files" ] || continue
            case " $console_files " in
                *" $included "*) ;;
                *) complain "$name/$base" "$included" "is more of the console than $name may use" ;;
            esac
        done
    done
done

[ "$failures" -eq 0 ] && echo "every include runs downward"
[ "$failures" -eq 0 ]
