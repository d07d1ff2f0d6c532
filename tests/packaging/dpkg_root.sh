# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

# dpkg in a root of its own, for the package tests: it starts with an empty database, and
# nothing is installed on this machine. The package's Depends cannot be met there, so the
# tests install with --force-depends and check the Depends against this machine apart.
#   . dpkg_root.sh; make_root FOLDER; dpkg_root -i PACKAGE.deb ...
make_root() {
    root=$1
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
    touch "$root/var/lib/dpkg/status"
}
# dpkg runs ldconfig and start-stop-daemon from the PATH, and they live in the sbin folders,
# which an ordinary user's PATH on Debian lacks.
dpkg_root() {
    local as_user=()
    [ "$(id -u)" -eq 0 ] || as_user=(--force-not-root)
    PATH=$PATH:/usr/local/sbin:/usr/sbin:/sbin dpkg --root="$root" --log=/dev/null "${as_user[@]}" "$@"
}
