#!/bin/sh
# The version is CMake's project version; the Debian changelog's newest entry and the man page's
# title line must carry the same one, or the package would say another version than --version.
# Usage: check-version.sh SOURCE-DIRECTORY PROJECT-VERSION
source=$1
version=$2
status=0
changelog=$(sed -n '1s/^monster-entry (\([^)]*\)).*/\1/p' "$source/debian/changelog")
if [ "$changelog" != "$version" ]; then
    echo "debian/changelog's newest entry is '$changelog', the project version $version"
    echo "(add an entry with: dch -v $version)"
    status=1
fi
page=$(sed -n 's/^\.TH .* "monster-entry \([^"]*\)".*/\1/p' "$source/doc/monster-entry.1")
if [ "$page" != "$version" ]; then
    echo "doc/monster-entry.1 says version '$page', the project version $version"
    status=1
fi
exit $status
