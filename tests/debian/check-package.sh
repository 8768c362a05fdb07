#!/usr/bin/env bash
# The Debian package as a user gets it: lintian finds nothing to warn of; unpacked, the program
# shows its version and adds a monster from a pipe; it holds exactly the expected files; and,
# as root, dpkg installs it and removes it again without leaving a file behind.
# Usage: check-package.sh PACKAGE.deb
set -euo pipefail
package=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

echo "== lintian"
if ! report=$(lintian --fail-on error,warning "$package" 2>&1); then
    echo "$report"
    fail "lintian reports errors or warnings"
fi

echo "== the unpacked program"
dpkg-deb -x "$package" "$work/root"
program=$work/root/usr/bin/monster-entry
version=$(dpkg-deb -f "$package" Version)
[[ $("$program" --version | head -n 1) == "monster-entry $version" ]] ||
    fail "--version says '$("$program" --version | head -n 1)', the package $version"
mkdir "$work/run"
printf 'Peikko\npeikkoon\nP2\n20\n12\n3\n1\n6\n2\n7\n' | (cd "$work/run" && "$program" >/dev/null) ||
    fail "a redirected run ended with status $?"
printf 'Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n' | cmp - "$work/run/MONSTERS.DAT" ||
    fail "the redirected run wrote another line"
readelf -S "$program" | grep -q '[.]symtab' && fail "the program is not stripped"
[[ $(dpkg-deb -f "$package" Depends) == libc6* ]] ||
    fail "Depends is '$(dpkg-deb -f "$package" Depends)', not the C library alone"
# The completion is loaded by bash-completion, so apt should bring it along.
[[ $(dpkg-deb -f "$package" Recommends) == *bash-completion* ]] ||
    fail "Recommends is '$(dpkg-deb -f "$package" Recommends)', without bash-completion"

echo "== the package's files"
dpkg-deb -c "$package" | awk '{ print $6 }' >"$work/listed"
diff -u "$here/package-files.txt" "$work/listed" || fail "the package holds other files"

if [[ $(id -u) != 0 ]]; then
    echo "== install and remove: skipped, they need root"
    exit 0
fi
echo "== dpkg -i, dpkg -r"
if dpkg-query -W -f='${Status}' monster-entry 2>/dev/null | grep -q 'ok installed'; then
    fail "monster-entry is installed already: the test would remove it"
fi
dpkg -i "$package" >/dev/null
[[ $(/usr/bin/monster-entry --version | head -n 1) == "monster-entry $version" ]] ||
    fail "the installed program does not run"
man -w monster-entry >/dev/null || fail "man does not find the installed page"
bash --norc --noprofile -c 'source /usr/share/bash-completion/completions/monster-entry &&
    complete -p monster-entry' >/dev/null || fail "the installed completion does not load"
# As a user gets it: bash-completion finds the file by the command's name, here in root's login
# shell (whose ~/.bashrc on Debian does not load bash-completion; /etc/profile.d does).
if [[ -r /etc/profile.d/bash_completion.sh ]]; then
    mkdir "$work/home"
    env -i HOME="$work/home" PATH=/usr/bin:/bin TERM=dumb bash -l -i -c \
        '__load_completion monster-entry && complete -p monster-entry' 2>/dev/null |
        grep -q _monster_entry || fail "bash-completion does not load the installed completion"
else
    echo "== bash-completion's loading: skipped, bash-completion is not installed"
fi
# zsh and fish find theirs in their own search paths, without a line of configuration.
if command -v zsh >/dev/null; then
    zsh -f -c 'autoload -Uz compinit && compinit -u -D && (( $+_comps[monster-entry] ))' ||
        fail "zsh does not find the installed completion"
fi
if command -v fish >/dev/null; then
    # Not --no-config: without its configuration fish searches no completion folder at all.
    mkdir -p "$work/fish-home"
    env -i HOME="$work/fish-home" PATH=/usr/bin:/bin fish -c 'complete -C "monster-entry --remove-l"' |
        grep -q '^--remove-line' ||
        fail "fish does not find the installed completion"
fi
dpkg -r monster-entry >/dev/null
# Every file is gone, and every directory too unless another package holds it.
left=""
while IFS= read -r path; do
    path=/${path#./}
    [[ $path == / ]] && continue
    [[ -e $path ]] || continue
    [[ -d $path ]] && dpkg-query -S "${path%/}" >/dev/null 2>&1 && continue
    left="$left $path"
done <"$here/package-files.txt"
[[ -z $left ]] || fail "dpkg -r left:$left"
if dpkg-query -W -f='${Status}' monster-entry 2>/dev/null | grep -q 'config-files\|installed'; then
    fail "dpkg still knows the package: $(dpkg-query -W -f='${Status}' monster-entry)"
fi
echo "package: all checks passed"
