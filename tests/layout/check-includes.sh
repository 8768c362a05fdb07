#!/bin/sh
# Includes run downward only: the entry point > monster > fieldinput > lineeditor > console >
# keys, numtext, runtime; monster also > files. The listing stands above the monster, whose record
# layout it reads the file by, and shows through the terminal; the removal stands beside the
# listing and uses it. The terminal stands beside the console: charset at its foot, keyboard above
# it and the key console_files (keys), terminal on top (it owns the keyboard it reads). Of the
# console, the terminal takes only the device interface it implements and the reader of
# redirected characters it makes. Prints every include that runs another way.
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
        monster) echo "monster fieldinput files console keys numtext runtime posix" ;;
        listing) echo "listing monster terminal keyboard charset files console numtext runtime posix" ;;
        removal) echo "removal listing files charset console numtext runtime posix" ;;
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
