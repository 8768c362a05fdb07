#!/bin/sh
# Includes run downward only: the entry point > monster > files, console > numtext, runtime; the
# listing stands beside the monster and shows through the host. The host stands beside the
# console: its keyboard side uses only the key vocabulary, its display side
# also the device interface it implements. Prints every include that runs another way.
set -u
src=${1:-$(dirname "$0")/../../src}

allowed() {
    case $1 in
        runtime) echo "runtime" ;;
        numtext) echo "numtext" ;;
        console) echo "console numtext runtime" ;;
        files) echo "files numtext runtime" ;;
        host) echo "host runtime console" ;;
        monster) echo "monster files console numtext runtime" ;;
        listing) echo "listing host files console numtext runtime" ;;
        *) echo "" ;;
    esac
}

# What the host may take from the console, the keyboard side first.
key_vocabulary="console/KeyPress.h console/ScanCodes.h"
device_interface="$key_vocabulary console/ConsoleDevice.h console/ScreenState.h"
keyboard_side="Cp437 KeyDecoder KeyNames KeyScanCodes KeySequenceTable KeyTables TerminalKeyboard"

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
    for file in "$folder"/*.h "$folder"/*.cpp; do
        [ -f "$file" ] || continue
        base=${file##*/}
        stem=${base%.*}
        for included in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file"); do
            target=${included%%/*}
            case " $permitted " in
                *" $target "*) ;;
                *) complain "$name/$base" "$included" "runs up or sideways"; continue ;;
            esac
            [ "$name" = host ] && [ "$target" = console ] || continue
            case " $keyboard_side " in
                *" $stem "*) vocabulary=$key_vocabulary ;;
                *) vocabulary=$device_interface ;;
            esac
            case " $vocabulary " in
                *" $included "*) ;;
                *) complain "host/$base" "$included" "is more of the console than the host may use" ;;
            esac
        done
    done
done

[ "$failures" -eq 0 ] && echo "every include runs downward"
[ "$failures" -eq 0 ]
