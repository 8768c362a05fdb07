#!/bin/sh
# Builds the picture tool and the program, runs a whole dialogue on a pseudo-terminal and writes
# one SVG per screen to doc/screens/. BUILD_DIR chooses the build directory.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-shots}
out=$root/doc/screens

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMENTRY_TESTS=ON >/dev/null
cmake --build "$build" --target mentry-screenshots
mkdir -p "$out"
"$build/tools/screenshots/mentry-screenshots" "$out"
