#!/bin/sh
# Includes run downward only, in the order the CMake lists give: a room of src/ may include its
# own headers and those of every library it uses (`mentry_add_library(... USES ...)`), directly
# or through another, since CMake links those too. The order is not written here: CMake writes
# each room's USES into the file named second ("ROOM: USED ..." a line), so that one edit of a
# room's CMakeLists.txt changes the rule. Prints every include that runs another way.
set -u
src=$1
order=$2

# The rooms a room uses directly, as CMake declares them.
uses() {
    sed -n "s/^$1:\(.*\)$/\1/p" "$order"
}

# The room itself and everything below it: the closure of its USES.
below() {
    reached=" $1 "
    pending=$1
    while [ -n "$pending" ]; do
        next=""
        for room in $pending; do
            for used in $(uses "$room"); do
                case $reached in
                    *" $used "*) ;;
                    *) reached="$reached$used "; next="$next $used" ;;
                esac
            done
        done
        pending=$next
    done
    echo "$reached"
}

failures=0
for folder in "$src"/*/; do
    folder=${folder%/}
    name=${folder##*/}
    if ! grep -q "^$name:" "$order"; then
        echo "$name: a folder that no library of src/CMakeLists.txt is built from"
        failures=$((failures + 1))
        continue
    fi
    permitted=$(below "$name")
    for file in "$folder"/*.h "$folder"/*.cpp; do
        [ -f "$file" ] || continue
        for included in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file"); do
            case " $permitted " in
                *" ${included%%/*} "*) ;;
                *)
                    echo "$name/${file##*/}: includes $included, which runs up or sideways"
                    failures=$((failures + 1))
                    ;;
            esac
        done
    done
done

[ "$failures" -eq 0 ] && echo "every include runs downward"
[ "$failures" -eq 0 ]
