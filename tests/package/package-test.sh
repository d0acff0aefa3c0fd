#!/bin/sh
# The Debian package as a user gets it: built from the build tree with CPack, unpacked
# with dpkg -x into a temporary root and run from there (a fresh machine folder with demo
# traces, a profile saved through the program's stdio skin, then a preview and a clean).
# Usage: package-test.sh BUILD_DIR. Exit 77 (skipped) without cpack or dpkg-deb.
set -eu
build=$1
command -v cpack >/dev/null && command -v dpkg-deb >/dev/null || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null) || fail "cpack failed"
deb=$(ls "$work"/out/*.deb)
dpkg-deb --info "$deb" | grep -q '^ Package: purgavia$' || fail "no package name"
dpkg-deb -x "$deb" "$work/root"
root=$work/root
program=$root/usr/bin/purgavia

[ -L "$program" ] || fail "/usr/bin/purgavia is not a link"
[ -f "$root/usr/lib/purgavia/libPGVX.so" ] || fail "no engine library"
[ -f "$root/usr/lib/purgavia/skin/msgs.ini" ] || fail "no skin"
[ -f "$root/usr/lib/purgavia/skin/web/index.html" ] || fail "no web pages"
grep -q '^Exec=purgavia$' "$root/usr/share/applications/purgavia.desktop" || fail "no desktop entry"
gzip -dc "$root/usr/share/man/man1/purgavia.1.gz" | grep -q 'clean \\fB\\-\\-profile\\fR NAME' ||
  fail "the man page does not describe clean"

"$program" --version | grep -q '^purgavia [0-9][0-9.]*$' || fail "--version"
"$program" --help | grep -q 'profiles \[--machine DIR\]' || fail "--help"

machine=$work/machine
"$program" init-machine "$machine" --demo >/dev/null || fail "init-machine"
printf '%s\n' \
  '{"win":"mainfrm","var":"_root.WIN_TF","value":"1"}' \
  '{"win":"mainfrm","var":"_root.IE_CO","value":"1"}' \
  '{"win":"mainfrm","cmd":"IDC_FS_CLOSE","args":""}' \
  '{"win":"msgboxWindow","cmd":"Exit Purgavia","args":"Yes"}' \
  '{"answer":"Nightly"}' |
  "$program" --skin stdio --machine "$machine" --timers manual >/dev/null || fail "the stdio session"
[ "$("$program" profiles --machine "$machine")" = "Nightly" ] || fail "profiles"

tree() { (cd "$machine" && find . -type f -exec md5sum {} + | sort); }
before=$(tree)
"$program" clean --profile Nightly --preview --machine "$machine" >"$work/preview" || fail "clean --preview"
grep -q 'would be removed' "$work/preview" || fail "no preview list: $(cat "$work/preview")"
grep -qi 'cookies' "$work/preview" || fail "the preview lists no cookie"
[ "$before" = "$(tree)" ] || fail "the preview changed the machine"
"$program" clean --profile Nightly --machine "$machine" >"$work/clean" || fail "clean"
[ "$before" != "$(tree)" ] || fail "the clean removed nothing"
echo "package test: $(basename "$deb") installs and runs"
