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
