#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

# Builds the .deb with CPack, checks its fields and files, that its description is the
# AppStream one, that its program carries no debug sections, and that lintian finds no error
# or warning; installs it with dpkg into a throwaway root, starts the program installed there in
# an Xvfb of its own, and removes it again. Nothing is installed on this machine.
#   check_deb.sh BUILD_DIR CONFIG PROBE
set -euo pipefail
build=$(cd "$1" && pwd)
config=$2
probe=$3
work=$(mktemp -d)
cleanup() {
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -C "$config" -G DEB >/dev/null) || fail "cpack failed"
deb=$(ls "$work"/semafor_*.deb)

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = semafor ] || fail "Package is $(field Package)"
[ -n "$(field Version)" ] || fail "no Version"
[ "$(field Section)" = education ] || fail "Section is $(field Section)"
field Maintainer | grep -q '<.*@.*>' || fail "Maintainer has no address"
[ -n "$(field Description)" ] || fail "no Description"
# Depends as dpkg-shlibdeps found them: versioned libraries, Qt's among them.
field Depends | grep -q 'libqt6widgets6 (>=' || fail "Depends lacks Qt Widgets: $(field Depends)"
field Depends | grep -q 'libc6 (>=' || fail "Depends lacks libc6: $(field Depends)"

dpkg-deb -x "$deb" "$work/unpacked"
python3 "$(dirname "$0")/check_description.py" "$deb" \
    "$work/unpacked/usr/share/metainfo/org.example.semafor.metainfo.xml" >/dev/null \
    || fail "the description differs from the AppStream one"
for file in usr/bin/semafor usr/share/applications/org.example.semafor.desktop \
            usr/share/metainfo/org.example.semafor.metainfo.xml \
            usr/share/icons/hicolor/256x256/apps/semafor.png \
            usr/share/icons/hicolor/scalable/apps/semafor.svg \
            usr/share/man/man1/semafor.1.gz usr/share/doc/semafor/copyright \
            usr/share/doc/semafor/changelog.gz; do
    [ -f "$work/unpacked/$file" ] || fail "$file is not in the package"
done
# Debian keeps debug symbols apart, in packages of their own.
if objdump -h "$work/unpacked/usr/bin/semafor" | grep -q ' \.debug_'; then
    fail "usr/bin/semafor carries debug sections"
fi
summary="$(basename "$deb"): $(dpkg-deb -c "$deb" | grep -c '^-') files; Depends: $(field Depends)"
lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 \
    || fail "lintian: $(grep -E '^[EW]:' "$work/lintian" || tail -n 5 "$work/lintian")"
summary+="; lintian: no errors or warnings"

. "$(dirname "$0")/dpkg_root.sh"
make_root "$work/root"
dpkg_root --force-depends -i "$deb" >/dev/null 2>&1 || fail "dpkg -i into a throwaway root failed"
dpkg_root -L semafor | grep -qx /usr/bin/semafor || fail "dpkg does not list /usr/bin/semafor"
for dependency in $(field Depends | sed 's/([^)]*)//g; s/[,|]/ /g'); do
    dpkg-query -W "$dependency" >/dev/null 2>&1 || fail "Depends names $dependency, unknown here"
done

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
read -r -t 20 display <&"$fd" || fail "Xvfb did not start"
DISPLAY=:$display XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM= "$root/usr/bin/semafor" >/dev/null 2>&1 &
app=$!
title=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["window"]["title"])' \
    "$(dirname "$0")/../signal.json")
window=$(DISPLAY=:$display "$probe" find "$title" 20000) || fail "the installed program showed no window"
DISPLAY=:$display "$probe" close "$window"
wait "$app" || fail "the installed program ended with status $?"

dpkg_root -r semafor >/dev/null 2>&1 || fail "dpkg -r failed"
[ -z "$(find "$root/usr" -type f 2>/dev/null)" ] || fail "dpkg -r left files behind"
echo "$summary; installed into a throwaway root, started, closed and removed"
