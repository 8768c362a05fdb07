#!/bin/sh
# Includes run downward only: the entry point > monster > datafile > files, console > numtext,
# runtime; the data file's room holds MONSTERS.DAT's layout and line format on top of the files;
# the listing stands on it and shows through the terminal; the removal stands on it beside the
# listing and uses the listing's table; the command line stands on top of the removal, whose
# request it fills. The host layer stands beside
# the console: charset at its foot, keyboard above it, terminal on top (it owns the keyboard it
# reads). Of the console, the keyboard takes only the key vocabulary and the terminal also the
# device interface it implements. Prints every include that runs another way.
set -u
src=${1:-$(dirname "$0")/../../src}

allowed() {
    case $1 in
        posix) echo "posix" ;;
        runtime) echo "runtime posix" ;;
        numtext) echo "numtext" ;;
        console) echo "console numtext runtime posix" ;;
        files) echo "files numtext runtime posix" ;;
        charset) echo "charset" ;;
        keyboard) echo "keyboard charset console posix" ;;
        terminal) echo "terminal keyboard charset console runtime posix" ;;
        datafile) echo "datafile keyboard charset files runtime posix" ;;
        monster) echo "monster datafile files console numtext runtime posix" ;;
        listing) echo "listing datafile terminal keyboard charset files console numtext runtime posix" ;;
        removal) echo "removal datafile listing files charset console numtext runtime posix" ;;
        cli) echo "cli removal runtime posix" ;;
        *) echo "" ;;
    esac
}

# What a folder of the host layer may take from the console; the other folders take what they
# are allowed whole.
key_vocabulary="console/KeyPress.h console/ScanCodes.h"
console_part() {
    case $1 in
        keyboard) echo "$key_vocabulary" ;;
        terminal) echo "$key_vocabulary console/ConsoleDevice.h console/ScreenState.h" ;;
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
    vocabulary=$(console_part "$name")
    for file in "$folder"/*.h "$folder"/*.cpp; do
        [ -f "$file" ] || continue
        base=${file##*/}
        for included in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file"); do
            target=${included%%/*}
            case " $permitted " in
                *" $target "*) ;;
                *) complain "$name/$base" "$included" "runs up or sideways"; continue ;;
            esac
            [ "$target" = console ] && [ -n "$vocabulary" ] || continue
            case " $vocabulary " in
                *" $included "*) ;;
                *) complain "$name/$base" "$included" "is more of the console than $name may use" ;;
            esac
        done
    done
done

[ "$failures" -eq 0 ] && echo "every include runs downward"
[ "$failures" -eq 0 ]
