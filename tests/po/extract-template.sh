#!/bin/sh
# The template of the program's texts, extracted from the sources on standard output: the texts of
# _(), _n() and N_(), each with the files it stands in (no line numbers, so that moving code does
# not change the template), without the time of the extraction.
# Usage: extract-template.sh SOURCE-TREE
set -eu
tree=$1
cd "$tree"
find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort |
    xgettext --language=C++ --from-code=UTF-8 --keyword=_ --keyword=_n:1,2 --keyword=N_ \
        --add-comments=TRANSLATORS: --add-location=file --package-name=monster-entry \
        --msgid-bugs-address="the monster-entry developers" --files-from=- --output=- |
    sed '/^"POT-Creation-Date: /d'
