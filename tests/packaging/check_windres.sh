#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

# Compiles the Windows resource script, as configured with the project's version, with
# Debian's MinGW windres, so that a broken script is caught in the Linux build too.
#   check_windres.sh BINARY_DIR
set -euo pipefail
cd "$1"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# No Windows headers are needed, so the host's preprocessor serves.
x86_64-w64-mingw32-windres --preprocessor=cpp -O coff semafor.rc -o "$out/semafor.o" \
    || fail "windres could not compile semafor.rc"
listing=$(x86_64-w64-mingw32-windres --preprocessor=cpp -J coff -O rc -i "$out/semafor.o")
grep -q 'Name: "MAINICON"' <<<"$listing" || fail "no icon group MAINICON"
[ "$(grep -c 'RT_ICON' <<<"$listing")" -eq 6 ] || fail "the icon group does not hold six images"
grep -q 'RT_MANIFEST' <<<"$listing" || fail "no manifest"
grep -q 'VERSIONINFO' <<<"$listing" || fail "no version resource"
manifest=semafor.manifest
grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' "$manifest" \
    || fail "the manifest does not ask for Common Controls 6.0.0.0"
grep -q 'level="asInvoker"' "$manifest" || fail "the manifest does not ask for asInvoker"
echo "semafor.rc compiles: icon group MAINICON with six images, manifest for Common Controls 6, version"
