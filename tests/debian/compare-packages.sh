#!/usr/bin/env bash
# The cross-built package holds the same files as the native one: the same paths with the same
# modes (the sizes of the program and its compressed pages may differ), the same fields but the
# architecture, and its program is an arm64 program that depends on the C library only.
# Usage: compare-packages.sh NATIVE.deb OTHER.deb
set -euo pipefail
native=$1
other=$2
listing() { dpkg-deb -c "$1" | awk '{ print $1, $6 }'; }
status=0
diff -u --label "$native" --label "$other" <(listing "$native") <(listing "$other") || status=1
for field in Package Version Section Priority Maintainer; do
    if [[ $(dpkg-deb -f "$native" $field) != "$(dpkg-deb -f "$other" $field)" ]]; then
        echo "$field differs: $(dpkg-deb -f "$native" $field) / $(dpkg-deb -f "$other" $field)"
        status=1
    fi
done
[[ $(dpkg-deb -f "$other" Architecture) == arm64 ]] || { echo "not an arm64 package"; status=1; }
[[ $(dpkg-deb -f "$other" Depends) == libc6* ]] || { echo "Depends: $(dpkg-deb -f "$other" Depends)"; status=1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb --fsys-tarfile "$other" | tar -x -C "$work" ./usr/bin/monster-entry
readelf -h "$work/usr/bin/monster-entry" | grep -q 'Machine: *AArch64' || { echo "the program is not an AArch64 program"; status=1; }
[[ $status == 0 ]] && echo "packages: the arm64 package holds the same files as $(dpkg-deb -f "$native" Architecture)"
exit $status
