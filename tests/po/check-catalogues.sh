#!/bin/sh
# The template is what the sources give, and every catalogue is complete: msgfmt --check finds
# nothing wrong, no entry is fuzzy or untranslated, and none is left over from an older template.
# Usage: check-catalogues.sh SOURCE-TREE
set -u
tree=$1
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

sh "$here/extract-template.sh" "$tree" >"$work/fresh.pot" || fail "xgettext failed"
if ! diff -u "$tree/po/monster-entry.pot" "$work/fresh.pot"; then
    fail "po/monster-entry.pot is out of date: run 'cmake --build build --target monster-entry-pot'"
fi
for po in "$tree"/po/*.po; do
    name=${po##*/}
    msgfmt --check --statistics -o /dev/null "$po" 2>"$work/statistics" || fail "$name: msgfmt --check"
    cat "$work/statistics"
    grep -q -e fuzzy -e untranslated "$work/statistics" && fail "$name: not every entry is translated"
    # Every text of the template has its translation, and the catalogue has no other.
    msgcmp "$po" "$work/fresh.pot" 2>"$work/missing" || { cat "$work/missing"; fail "$name: lacks texts of the template"; }
    msgattrib --only-obsolete "$po" | grep -q '^#~' && fail "$name: holds texts the program no longer has"
done
[ "$failures" -eq 0 ] && echo "the template and every catalogue are up to date"
[ "$failures" -eq 0 ]
