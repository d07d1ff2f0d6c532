#!/usr/bin/env bash
# Builds the .deb with CPack, checks its fields and files, and, where it may, installs it
# and starts the installed program in an Xvfb of its own.
#   check_deb.sh BUILD_DIR PROBE
set -euo pipefail
build=$(cd "$1" && pwd)
probe=$2
work=$(mktemp -d)
installed_here=
cleanup() {
    [ -n "$installed_here" ] && dpkg -r semafor >/dev/null 2>&1
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB >/dev/null) || fail "cpack failed"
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

dpkg-deb -x "$deb" "$work/root"
for file in usr/bin/semafor usr/share/applications/semafor.desktop \
            usr/share/metainfo/org.example.semafor.metainfo.xml \
            usr/share/icons/hicolor/256x256/apps/semafor.png \
            usr/share/icons/hicolor/scalable/apps/semafor.svg; do
    [ -f "$work/root/$file" ] || fail "$file is not in the package"
done
summary="$(basename "$deb"): $(dpkg-deb -c "$deb" | grep -c '^-') files; Depends: $(field Depends)"

# Installing changes the machine, so only as root and only where no semafor is installed.
if [ "$(id -u)" -ne 0 ] || dpkg -s semafor >/dev/null 2>&1; then
    echo "$summary; not installed here"
    exit 0
fi
dpkg -i "$deb" >/dev/null || fail "dpkg -i failed"
installed_here=1
[ -x /usr/bin/semafor ] || fail "/usr/bin/semafor is missing after dpkg -i"
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
read -r -t 20 display <&"$fd" || fail "Xvfb did not start"
DISPLAY=:$display XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM= /usr/bin/semafor >/dev/null 2>&1 &
app=$!
window=$(DISPLAY=:$display "$probe" find Form1 20000) || fail "the installed program showed no window"
DISPLAY=:$display "$probe" close "$window"
wait "$app" || fail "the installed program ended with status $?"
echo "$summary; installed with dpkg -i, started and closed"
