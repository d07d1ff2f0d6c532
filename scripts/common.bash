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
# one is named, then comes back into the checkout. Call it as: on_debian13 BRING "$@"; with
# SETUP=OPTION before it, the chroot is set up with scripts/setup OPTION too (the run itself has
# no network).
on_debian13() {
    local bring=$1
    shift
    is_debian13 && return 0
    exec bash scripts/debian13 ${bring:+--bring "$bring"} ${SETUP:+--setup "$SETUP"} \
        -- bash "scripts/$(basename "$0")" "$@"
}

# The folder that everything kept between runs lives in: $SEMAFOR_CACHE, else semafor's folder of
# the user's cache ($XDG_CACHE_HOME, else ~/.cache).
cache_folder() {
    echo "${SEMAFOR_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/semafor}"
}

# Prints the Debian archive to fetch from: $SEMAFOR_DEBIAN_MIRROR, else the one this machine's
# own apt sources use for its release (one-line sources.list entries and deb822 .sources files
# alike, read by apt itself), so that a machine behind a mirror or proxy of its own uses it.
debian_mirror() {
    local codename found
    if [ -n "${SEMAFOR_DEBIAN_MIRROR:-}" ]; then
        echo "${SEMAFOR_DEBIAN_MIRROR%/}"
        return
    fi
    # A release's own suite, by its codename or by the names Debian's suites also go by: not its
    # security, updates or backports, nor another vendor's.
    codename=$(. /etc/os-release && [ "${ID:-}" = debian ] && echo "${VERSION_CODENAME:-sid}" || true)
    if [ -n "$codename" ]; then
        found=$(apt-get indextargets --no-release-info --format '$(TARGET_OF) $(RELEASE) $(REPO_URI)' \
                    2>/dev/null | awk -v suite="$codename" '$1 == "deb" \
                        && ($2 == suite || $2 ~ /^(stable|testing|unstable|sid)$/) { print $3; exit }')
    fi
    if [ -z "${found:-}" ]; then
        echo "$(basename "$0"): this machine's apt sources name no Debian archive for its release;" \
            "set SEMAFOR_DEBIAN_MIRROR to the address of one (as a deb line of sources.list gives it)" >&2
        return 1
    fi
    echo "${found%/}"
}

# Runs a command as root: through sudo where this is not root.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# Installs those of the Debian packages named that are missing, with apt-get (through sudo
# where this is not root); does nothing when all are there.
install_missing() {
    local package status missing=()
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
    echo "setup: installing ${missing[*]}" >&2
    apt_get update -qq || exit 1
    # Under eatmydata dpkg skips its fsync calls: minutes less for a new machine's hundreds of
    # packages. It comes first where it is missing, and is left out where it cannot be had.
    command -v eatmydata >/dev/null || apt_get install -y -qq eatmydata >/dev/null || true
    apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || exit 1
}
# apt-get ARGUMENTS as root, noninteractive even through sudo (whose env_reset drops the
# setting from our environment), under eatmydata where it is there. While another program
# holds the package lock (a new machine's first software update, the user's own apt in another
# window), it waits, saying so once, and gives up after $SEMAFOR_APT_LOCK_WAIT seconds (10
# minutes by default).
apt_get() {
    local errors status unsafe_io=() waited=false limit=${SEMAFOR_APT_LOCK_WAIT:-600}
    local begun=$SECONDS
    ! command -v eatmydata >/dev/null || unsafe_io=(eatmydata)
    errors=$(mktemp)
    while :; do
        status=0
        as_root env DEBIAN_FRONTEND=noninteractive "${unsafe_io[@]}" apt-get "$@" 2>"$errors" \
            || status=$?
        if [ "$status" -eq 0 ] || ! grep -q 'Could not get lock' "$errors"; then
            cat "$errors" >&2
            rm -f "$errors"
            return "$status"
        fi
        if [ $((SECONDS - begun)) -ge "$limit" ]; then
            echo "setup: another program still holds the package lock after $(duration "$limit");" \
                "let it finish, then run this again" >&2
            rm -f "$errors"
            return 1
        fi
        $waited || echo "setup: waiting for the package lock, which another program holds" \
            "($(grep -o 'held by process [^)]*)' "$errors" | head -n 1 || echo "apt or dpkg"))," \
            "for up to $(duration "$limit")" >&2
        waited=true
        sleep 2
    done
}

# A Debian machine of our own, for the tests that must run on a Debian release other than this
# host's, or on a new one: a chroot made with debootstrap, kept under the cache.
#
# make_chroot ROOT SUITE [PACKAGE...] makes a minbase chroot of SUITE at ROOT, with the packages
# named, from this machine's own Debian archive (through its apt proxy, where it has one),
# unless a whole one is there already. It is marked as made only once it is whole, so that one
# whose making failed half-way is made again. Where $SEMAFOR_RUN is set (scripts/test sets it
# in CI), one made before that run is made anew: the packages downloaded are kept in the cache
# (debs/SUITE), the machine is not. Without it, a whole one is kept, whichever run made it.
make_chroot() {
    local root=$1 suite=$2 marker=$1/etc/semafor-chroot mirror proxy= debs start include
    shift 2
    if [ -e "$marker" ] && { [ -z "${SEMAFOR_RUN:-}" ] || [ "$(cat "$marker")" = "$SEMAFOR_RUN" ]; }; then
        return 0
    fi
    mirror=$(debian_mirror) || exit 1
    eval "$(apt-config shell proxy Acquire::http::Proxy 2>/dev/null || true)"
    debs=$(cache_folder)/debs/$suite
    echo "$(basename "$0"): making a Debian $suite chroot in $root, from $mirror" >&2
    start=$SECONDS
    as_root rm -rf "$root"
    mkdir -p "$debs"
    include=eatmydata${1:+,$(IFS=,; echo "$*")}
    as_root env ${proxy:+http_proxy=$proxy} debootstrap --variant=minbase --include="$include" \
        --cache-dir="$(cd "$debs" && pwd)" "$suite" "$root" "$mirror" >"$debs.log" 2>&1 \
        || { echo "$(basename "$0"): debootstrap failed; see $debs.log" >&2; exit 1; }
    echo "deb $mirror $suite main" | as_root tee "$root/etc/apt/sources.list" >/dev/null
    [ -z "$proxy" ] || echo "Acquire::http::Proxy \"$proxy\";" \
        | as_root tee "$root/etc/apt/apt.conf.d/01proxy" >/dev/null
    # What minbase leaves out that every machine has, and that the scripts write into: the
    # names of this machine and of localhost (sudo looks the machine up by its name), /etc/ssl.
    [ -e "$root/etc/hosts" ] || printf '127.0.0.1\tlocalhost\n127.0.1.1\t%s\n::1\tlocalhost ip6-localhost ip6-loopback\n' \
        "$(hostname)" | as_root tee "$root/etc/hosts" >/dev/null
    as_root mkdir -p "$root/etc/ssl"
    echo "${SEMAFOR_RUN:-}" | as_root tee "$marker" >/dev/null
    took "$(basename "$0"): making the chroot" "$start"
}

# in_chroot ROOT [OPTION...] -- COMMAND [ARGUMENT...] runs a command as root in the chroot
# ROOT, in a mount and process namespace of its own, so that nothing it starts outlives it: its
# own /proc, /sys, /dev and /tmp (its X servers share no socket folder with this host's), and
# the cache's downloaded packages as apt's archive. The options:
#   --isolated          a network namespace of its own too, with only its loopback, where X
#                       servers' abstract sockets cannot meet the host's either
#   --bind FOLDER=AT    this host's FOLDER seen, read-only, at AT inside
#   --env NAME=VALUE    set in the command's environment, which is bare but for HOME=/root,
#                       LANG, TERM and the PATH that root has on Debian
#   --in FOLDER         the folder inside that the command starts in (/ by default)
in_chroot() {
    local root=$1 network= folder=/ binds=() environment=() debs
    shift
    while [ "$1" != -- ]; do
        case "$1" in
            --isolated) network=--net ;;
            --bind) binds+=("${2%%=*}" "${2#*=}"); shift ;;
            --env) environment+=("$2"); shift ;;
            --in) folder=$2; shift ;;
        esac
        shift
    done
    shift
    debs=$(cache_folder)/debs/$(. "$root/etc/os-release" && echo "$VERSION_CODENAME")
    mkdir -p "$debs"
    as_root unshare --mount --pid --fork --kill-child $network bash -euc '
        root=$1 network=$2 folder=$3 debs=$4 count=$5
        shift 5
        mount --make-rprivate /
        # A network namespace of its own starts with its loopback down: the page the web tests
        # serve to a browser needs it.
        [ -z "$network" ] || ip link set lo up
        mount -t proc proc "$root/proc"
        mount -t sysfs sysfs "$root/sys"
        mount --rbind /dev "$root/dev"
        mount -t tmpfs tmpfs "$root/tmp"
        mount --bind "$debs" "$root/var/cache/apt/archives"
        for ((; count > 0; count--)); do
            mkdir -p "$root$2"
            mount --bind -o ro "$1" "$root$2"
            shift 2
        done
        environment=()
        for ((count = $1; count > 0; count--)); do
            environment+=("$2")
            shift
        done
        shift
        exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "${environment[@]}" \
            bash -c "cd \"\$0\" && exec \"\$@\"" "$folder" "$@"
    ' in_chroot "$root" "$network" "$folder" "$debs" $((${#binds[@]} / 2)) "${binds[@]}" \
        ${#environment[@]} "${environment[@]}" "$@"
}

# What configuring the build folder FOLDER against the Qt at QT takes beyond its preset:
# --fresh where the folder was configured against another Qt, whose toolchain CMake would keep
# (a recipe's new key is a Qt in a new folder), so that a new Qt always reaches the build.
fresh_for_qt() {
    local folder=$1 qt=$2
    [ -f "$folder/CMakeCache.txt" ] || return 0
    ! grep -qE "^CMAKE_TOOLCHAIN_FILE:[A-Z]+=$qt/lib/cmake/Qt6/qt.toolchain.cmake\$" \
        "$folder/CMakeCache.txt" || return 0
    echo "$(basename "$0"): $folder was configured against another Qt; configuring it anew" >&2
    echo --fresh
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
    cache=$(cache_folder)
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
    mirror=$(debian_mirror) || exit 1
    mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
    echo "deb-src $mirror $suite main" >"$work/apt/sources.list"
    local apt=(-o Dir::Etc::SourceList="$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache"
        -o Debug::NoLocking=1 -qq)
    apt-get "${apt[@]}" update
    (cd "$work" && apt-get "${apt[@]}" source "$source_package=$source_version" >/dev/null) || {
        echo "$name: $mirror no longer has $source_package $source_version; set" \
            "SEMAFOR_DEBIAN_MIRROR to an archive that has it (a snapshot of Debian's, say)" >&2
        exit 1
    }
    src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "$source_package-*")
    build_qt "$src" "$work/qt"
    mv "$work/qt" "$prefix"
    took "$name: building Qt from source" "$start"
    echo "$prefix"
}
