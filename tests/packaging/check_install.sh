#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

# Installs the build into a temporary prefix and checks what a desktop finds there.
#   check_install.sh BUILD_DIR CONFIG
set -euo pipefail
build=$1
config=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --config "$config" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
# The manual page and the changelog are compressed where the build found gzip.
suffix=
[ -f "$prefix/share/man/man1/semafor.1.gz" ] && suffix=.gz
expected=(
    bin/semafor
    share/applications/org.example.semafor.desktop
    share/metainfo/org.example.semafor.metainfo.xml
    share/icons/hicolor/scalable/apps/semafor.svg
    "share/man/man1/semafor.1$suffix"
    share/doc/semafor/copyright
    "share/doc/semafor/changelog$suffix"
)
for size in 16 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/semafor.png")
done
for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
actual=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$actual" = "$wanted" ] || fail "installed files differ: $(diff <(echo "$wanted") <(echo "$actual") | tail -n +2)"
[ -x "$prefix/bin/semafor" ] || fail "bin/semafor is not executable"
for size in 16 32 48 64 128 256; do
    identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/semafor.png" \
        | grep -qx "${size}x${size}" || fail "the ${size} px icon has another size"
done

desktop=$prefix/share/applications/org.example.semafor.desktop
desktop-file-validate "$desktop" || fail "desktop entry does not validate"
grep -qx 'Icon=semafor' "$desktop" || fail "Icon= must name the icon, without a path"
grep -qx 'Exec=semafor' "$desktop" || fail "Exec= must run semafor"
grep -q '^Categories=.*;' "$desktop" || fail "no Categories"

man -l "$prefix/share/man/man1/semafor.1$suffix" 2>/dev/null | grep -q -- '--version' \
    || fail "the manual page does not read as one"

metainfo=$prefix/share/metainfo/org.example.semafor.metainfo.xml
appstreamcli validate --no-net "$metainfo" >/dev/null || fail "AppStream metadata does not validate"
for element in '<summary>' '<description>' '<screenshot ' '<project_license>MIT<' '<id>org.example.semafor</id>' '<launchable type="desktop-id">org.example.semafor.desktop'; do
    grep -q "$element" "$metainfo" || fail "AppStream metadata lacks $element"
done
# A release says its version everywhere: the program, the newest AppStream release and the
# newest changelog entry.
version=$("$prefix/bin/semafor" --version | sed -n 's/^semafor //p')
release=$(grep -o -m 1 '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)
[ "$release" = "$version" ] || fail "the newest AppStream release is $release, the program $version"
changelog=$prefix/share/doc/semafor/changelog$suffix
entry=$( (if [ -n "$suffix" ]; then gzip -dc "$changelog"; else cat "$changelog"; fi) \
    | sed -n '1s/^semafor (\([^)]*\)).*/\1/p')
[ "$entry" = "$version" ] || fail "the newest changelog entry is $entry, the program $version"
echo "installed ${#expected[@]} files; desktop entry and AppStream metadata validate; version" \
    "$version everywhere"
