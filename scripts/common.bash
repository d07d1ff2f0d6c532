# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

# What several scripts need, sourced by them: . "$(dirname "$0")/common.bash"

# Prints a number of seconds the way the logs give every time: "14 min 2 s", or "42 s".
duration() {
    if [ "$1" -ge 60 ]; then
        echo "$(($1 / 60)) min $(($1 % 60)) s"
    else
        echo "$1 s"
    fi
}

# Says on standard error how long a part that takes minutes took: took LABEL START, where START
# is the value $SECONDS had when it began. Standard output stays for what the script prints.
took() {
    echo "== $1 took $(duration $((SECONDS - $2)))" >&2
}

# Prints the folder that holds the ready copies of Qt for Windows and for the web, or nothing:
# $SEMAFOR_READY_COPIES, else the folder "shared" beside the checkout, else the one beside the
# repository the checkout was cloned from, when that is a folder on this machine (a fresh clone
# made to try a change lies elsewhere, and must not build Qt for an hour for that).
ready_copies() {
    local top=$1 origin
    if [ -n "${SEMAFOR_READY_COPIES:-}" ]; then
        echo "$SEMAFOR_READY_COPIES"
        return
    fi
    if [ -d "$top/../shared" ]; then
        (cd "$top/../shared" && pwd)
        return
    fi
    origin=$(git -C "$top" config --get remote.origin.url 2>/dev/null || true)
    origin=${origin#file://}
    if [ -n "$origin" ]; then
        (cd "$top" && cd "$origin/../shared" 2>/dev/null && pwd) || true
    fi
}

# Answers -h and --help, wherever they stand before a "--", with the comment at the top of the
# calling script, which says what it does and how it is called. Every script calls it first.
answer_help() {
    local argument
    for argument in "$@"; do
        case "$argument" in
            --) return 0 ;;
            -h | --help)
                awk 'NR > 3 && /^#/ { sub(/^# ?/, ""); print; shown = 1; next }
                     shown { exit }' "$0"
                exit 0 ;;
        esac
    done
}

# Says what was wrong with the calling script's arguments, and its usage lines, and ends with
# status 2.
usage_error() {
    {
        echo "$(basename "$0"): $1"
        grep -E '^#   scripts/' "$0" | sed 's/^#   /usage: /' || true
        echo "(bash scripts/$(basename "$0") --help says more)"
    } >&2
    exit 2
}

is_debian13() {
    [ "$(. /etc/os-release && echo "${VERSION_CODENAME:-}")" = trixie ]
}

# Runs the calling script again, with the same arguments, in the Debian 13 chroot of
# scripts/debian13, unless this host is Debian 13 already; the folder BRING of the copy, where
# one is named, then comes back into the checkout. Call it as: on_debian13 BRING "$@"
on_debian13() {
    local bring=$1
    shift
    is_debian13 && return 0
    exec bash scripts/debian13 ${bring:+--bring "$bring"} -- bash "scripts/$(basename "$0")" "$@"
}

# Installs those of the Debian packages named that are missing, with apt-get (through sudo
# where this is not root); does nothing when all are there.
install_missing() {
    local package status missing=() sudo=() unsafe_io=()
    declare -A seen=()
    for package in "$@"; do
        [ -z "${seen[$package]:-}" ] || continue
        seen[$package]=1
        status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
        [ "$status" = "install ok installed" ] || missing+=("$package")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    if ! command -v apt-get >/dev/null; then
        echo "setup: missing packages (${missing[*]}) and no apt-get to install them" >&2
        exit 1
    fi
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "setup: installing ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    # Under eatmydata dpkg skips its fsync calls: minutes less for a new machine's hundreds of
    # packages. It comes first where it is missing, and is left out where it cannot be had.
    command -v eatmydata >/dev/null || apt_install eatmydata || true
    ! command -v eatmydata >/dev/null || unsafe_io=(eatmydata)
    apt_install "${missing[@]}"
}
# For install_missing alone: it runs apt-get with install_missing's own sudo and unsafe_io.
apt_install() {
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" "${unsafe_io[@]}" apt-get install -y -qq \
        --no-install-recommends "$@" >/dev/null
}

# Makes a Qt from Debian's own source after the calling script's recipe and prints the folder
# that holds it; scripts/windows-qt and scripts/web-qt are such recipes. What is made is kept in
# the cache, keyed by everything it is built from, and reused while the key holds; a ready copy
# of the same recipe is unpacked instead of building for an hour. The script sets:
#   what, setup_option          what is made, for messages, and the scripts/setup option whose
#                               packages make it
#   source_package, source_version, suite   the Debian source
#   configure, tools            (arrays) its configuration, and the packages that build it
#   cached                      the cache folder's name, before the key
#   ready, ready_sha256, ready_key, ready_folder
#                               the ready copy, its checksum, its recipe's key, the folder in it
#   built_in                    how long a build from source takes on two cores
# and defines recipe_extra, which prints what else goes into the key, and build_qt SOURCE
# PREFIX, which builds it from the unpacked source and installs it into PREFIX. Called with the
# script's own arguments: none, --from-source, --key or --source.
qt_from_debian_source() {
    local name from_source=false versions host_qt key cache prefix start mirror src
    name=$(basename "$0")
    case "${1:-}" in
        --from-source) from_source=true ;;
        --source) echo "$source_package $source_version"; exit 0 ;;
        --key | "") ;;
        *) usage_error "unknown option $1" ;;
    esac
    if ! versions=$(dpkg-query -W -f='${Package}=${Version}\n' "${tools[@]}" 2>/dev/null); then
        echo "$name: needs ${tools[*]} (scripts/setup $setup_option on Debian 13)" >&2
        exit 1
    fi
    host_qt=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
    if dpkg --compare-versions "$host_qt" lt 6.8; then
        echo "$name: the host's Qt tools are $host_qt; Qt 6.8 for $what needs Qt 6.8's" \
            "(Debian 13). scripts/${name%-qt} runs this in the Debian 13 chroot." >&2
        exit 1
    fi
    key=$( { echo "$source_package=$source_version $suite"; printf '%s\n' "${configure[@]}";
             echo "$versions"; recipe_extra; } | sha256sum | cut -c1-16)
    if [ "${1:-}" = --key ]; then
        echo "$key"
        exit 0
    fi
    cache=${SEMAFOR_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/semafor}
    prefix="$cache/$cached-$key"
    ! $from_source || prefix="$prefix-from-source"
    if [ -f "$prefix/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
        echo "$prefix"
        exit 0
    fi
    mkdir -p "$cache"
    work=$(mktemp -d "$cache/work.XXXXXX")
    trap 'rm -rf "$work"' EXIT

    if ! $from_source && [ "$key" = "$ready_key" ] && [ -f "$ready" ] \
        && echo "$ready_sha256  $ready" | sha256sum --check --status; then
        start=$SECONDS
        tar -xJf "$ready" -C "$work"
        mv "$work/$ready_folder" "$prefix"
        took "$name: unpacking the ready copy of this recipe" "$start"
        echo "$prefix"
        exit 0
    fi
    if ! $from_source && [ "$key" = "$ready_key" ] && [ ! -f "$ready" ]; then
        echo "$name: no ready copy of this recipe (looked for $ready; SEMAFOR_READY_COPIES" \
            "names the folder that holds windows/ and web/)" >&2
    fi
    echo "$name: building Qt for $what from $source_package $source_version ($built_in)" >&2
    start=$SECONDS
    # Debian's source package, fetched with a private apt configuration so that the machine's
    # own sources stay as they are; dpkg-source unpacks it with every one of Debian's patches
    # applied.
    mirror=${SEMAFOR_DEBIAN_MIRROR:-http://deb.debian.org/debian}
    mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
    echo "deb-src $mirror $suite main" >"$work/apt/sources.list"
    local apt=(-o Dir::Etc::SourceList="$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache"
        -o Debug::NoLocking=1 -qq)
    apt-get "${apt[@]}" update
    (cd "$work" && apt-get "${apt[@]}" source "$source_package=$source_version" >/dev/null) || {
        echo "$name: $mirror no longer has $source_package $source_version; set" \
            "SEMAFOR_DEBIAN_MIRROR to a snapshot of the archive that has it" \
            "(https://snapshot.debian.org/archive/debian/YYYYMMDDT000000Z)" >&2
        exit 1
    }
    src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "$source_package-*")
    build_qt "$src" "$work/qt"
    mv "$work/qt" "$prefix"
    took "$name: building Qt from source" "$start"
    echo "$prefix"
}
