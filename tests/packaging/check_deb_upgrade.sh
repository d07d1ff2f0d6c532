#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

# Upgrades the release before this one to this one with dpkg, as apt does, in a throwaway root:
# the new version is installed with exactly its own files, none of the old one's stay behind,
# and removing it leaves nothing. The previous release's package is made from its commit
# (scripts/previous-release), once.
#   check_deb_upgrade.sh SOURCE_DIR BUILD_DIR CONFIG
set -euo pipefail
source=$1
build=$(cd "$2" && pwd)
config=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

old=$(bash "$source/scripts/previous-release" deb) || fail "the previous release's package was not made"
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -C "$config" -G DEB >cpack.log 2>&1) \
    || fail "cpack failed: $(tail -n 5 "$work/cpack.log")"
new=$(ls "$work"/semafor_*.deb)
version() { dpkg-deb -f "$1" Version; }
dpkg --compare-versions "$(version "$new")" gt "$(version "$old")" \
    || fail "$(version "$new") is not newer than $(version "$old")"
files() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./|/|' | sort; }

. "$(dirname "$0")/dpkg_root.sh"
make_root "$work/root"
dpkg_root --force-depends -i "$old" >/dev/null 2>&1 || fail "installing $(basename "$old") failed"
dpkg_root --force-depends -i "$new" >/dev/null 2>&1 || fail "upgrading to $(basename "$new") failed"
installed=$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Version} ${Status}' semafor)
[ "$installed" = "$(version "$new") install ok installed" ] || fail "after the upgrade: $installed"
on_disk=$(cd "$root" && find usr -type f -o -type l | sed 's|^|/|' | sort)
[ "$on_disk" = "$(files "$new")" ] \
    || fail "after the upgrade the files differ from the new package's: $(diff <(files "$new") <(echo "$on_disk") | tail -n +2)"
cmp -s "$root/usr/bin/semafor" <(dpkg-deb --fsys-tarfile "$new" | tar -xO ./usr/bin/semafor) \
    || fail "/usr/bin/semafor is not the new program"
dpkg_root -r semafor >/dev/null 2>&1 || fail "dpkg -r failed"
[ -z "$(find "$root/usr" -type f 2>/dev/null)" ] || fail "dpkg -r left files behind"
echo "$(basename "$old") upgraded to $(basename "$new") with dpkg: $(files "$new" | wc -l) files," \
    "exactly the new package's; removed, nothing left"
