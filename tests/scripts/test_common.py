#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""What scripts/common.bash does for a new machine, with the programs it calls stood in for
where the real ones would change the machine: the Debian archive taken from the machine's own
apt sources (read by the real apt-get from small source files of the test's own), and apt-get
run through sudo, waiting for a package lock that another program holds."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def os_release():
    fields = {}
    with open("/etc/os-release", encoding="utf-8") as release:
        for line in release:
            name, _, value = line.strip().partition("=")
            fields[name] = value.strip('"')
    return fields


def common(function_call, env, path=None):
    """Runs FUNCTION_CALL after sourcing common.bash; returns (status, stdout, stderr)."""
    environment = {"PATH": path or os.environ["PATH"], "HOME": env.pop("HOME", "/nonexistent")}
    environment.update(env)
    script = f'set -euo pipefail; . "{TOP}/scripts/common.bash"; {function_call}'
    done = subprocess.run(["bash", "-c", script], env=environment, capture_output=True,
                          text=True, timeout=60)
    return done.returncode, done.stdout, done.stderr


class Mirror(unittest.TestCase):
    """debian_mirror: the machine's own archive for its release, never a security, updates or
    another vendor's source, and never an archive host of its own."""

    def setUp(self):
        release = os_release()
        if release.get("ID") != "debian" or not release.get("VERSION_CODENAME"):
            self.skipTest("needs a Debian release with a codename")
        self.suite = release["VERSION_CODENAME"]

    def mirror(self, list_text="", sources_text="", override=None):
        with tempfile.TemporaryDirectory() as folder:
            parts = os.path.join(folder, "sources.list.d")
            os.mkdir(parts)
            with open(os.path.join(folder, "sources.list"), "w", encoding="utf-8") as file:
                file.write(list_text.format(suite=self.suite))
            if sources_text:
                with open(os.path.join(parts, "machine.sources"), "w", encoding="utf-8") as file:
                    file.write(textwrap.dedent(sources_text.format(suite=self.suite)))
            config = os.path.join(folder, "apt.conf")
            with open(config, "w", encoding="utf-8") as file:
                file.write(f'Dir::Etc::SourceList "{folder}/sources.list";\n'
                           f'Dir::Etc::SourceParts "{parts}";\n')
            env = {"APT_CONFIG": config}
            if override is not None:
                env["SEMAFOR_DEBIAN_MIRROR"] = override
            return common("debian_mirror", env)

    def test_the_machine_s_own_archive(self):
        cases = [
            ("a one-line entry, after the security one",
             "deb http://security.example/debian-security {suite}-security main\n"
             "deb http://mirror.example/debian {suite} main contrib\n", "",
             "http://mirror.example/debian"),
            ("a deb822 entry with the updates suite first", "",
             """\
             Types: deb deb-src
             URIs: http://school.example/debian/
             Suites: {suite}-updates {suite}
             Components: main
             """, "http://school.example/debian"),
            ("another vendor's source before Debian's, in both forms",
             "deb http://vendor.example/apt nodistro main\n",
             """\
             Types: deb
             URIs: http://proxy.example:3142/debian
             Suites: {suite}
             Components: main
             """, "http://proxy.example:3142/debian"),
        ]
        for name, list_text, sources_text, expected in cases:
            with self.subTest(name):
                status, out, err = self.mirror(list_text, sources_text)
                self.assertEqual((status, out.strip()), (0, expected), err)

    def test_the_setting_wins(self):
        status, out, _ = self.mirror("deb http://mirror.example/debian {suite} main\n",
                                     override="http://given.example/debian/")
        self.assertEqual((status, out.strip()), (0, "http://given.example/debian"))

    def test_no_archive_says_how_to_name_one(self):
        status, out, err = self.mirror(
            "deb http://vendor.example/apt nodistro main\n"
            "deb http://security.example/debian-security {suite}-security main\n")
        self.assertEqual((status, out), (1, ""))
        self.assertEqual(len(err.splitlines()), 1, err)
        self.assertIn("SEMAFOR_DEBIAN_MIRROR", err)


# A stand-in apt-get: notes the frontend it was given, fails as apt does while another program
# holds the lock as many times as $LOCKED says (-1: always), then does what $THEN says.
APT_GET = """\
#!/bin/bash
echo "DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-}" >>"$LOG"
calls=$(($(cat "$COUNT" 2>/dev/null || echo 0) + 1))
echo "$calls" >"$COUNT"
if [ "$LOCKED" -lt 0 ] || [ "$calls" -le "$LOCKED" ]; then
    echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
    echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
    exit 100
fi
case "$THEN" in
    ok) exit 0 ;;
    *) echo "E: $THEN" >&2; exit 100 ;;
esac
"""
# sudo as Debian configures it: env_reset keeps almost nothing of the caller's environment.
SUDO = """\
#!/bin/bash
exec env -i PATH="$PATH" LOG="$LOG" COUNT="$COUNT" LOCKED="$LOCKED" THEN="$THEN" "$@"
"""
# Not root, so that the call goes through sudo.
ID = """\
#!/bin/bash
[ "$1" = -u ] && echo 1000 || exec /usr/bin/id "$@"
"""


class PackageLock(unittest.TestCase):
    """apt_get: noninteractive through sudo; a busy lock waited for, said once, bounded."""

    def apt_get(self, locked, then="ok", limit=60):
        with tempfile.TemporaryDirectory() as folder:
            for name, text in (("apt-get", APT_GET), ("sudo", SUDO), ("id", ID)):
                with open(os.path.join(folder, name), "w", encoding="utf-8") as file:
                    file.write(text)
                os.chmod(os.path.join(folder, name), 0o755)
            log = os.path.join(folder, "log")
            env = {"LOG": log, "COUNT": os.path.join(folder, "count"), "LOCKED": str(locked),
                   "THEN": then, "SEMAFOR_APT_LOCK_WAIT": str(limit)}
            status, _, err = common("apt_get install -y semafor", env,
                                    path=f"{folder}:/usr/bin:/bin")
            with open(log, encoding="utf-8") as file:
                frontends = file.read().splitlines()
            return status, err.splitlines(), frontends

    def test_the_lock_and_the_frontend(self):
        waiting = ("setup: waiting for the package lock, which another program holds (held by "
                   "process 4242 (apt-get)), for up to 1 min 0 s")
        # (name, times locked, then, limit: status, what it says, calls of apt-get)
        cases = [
            ("free", 0, "ok", 60, 0, [], 1),
            ("held for a while", 2, "ok", 60, 0, [waiting], 3),
            ("held past the limit", -1, "ok", 3, 1,
             ["setup: waiting for the package lock, which another program holds (held by "
              "process 4242 (apt-get)), for up to 3 s",
              "setup: another program still holds the package lock after 3 s; let it finish, "
              "then run this again"], None),
            ("another failure, at once", 0, "Unable to locate package semafor", 60, 100,
             ["E: Unable to locate package semafor"], 1),
        ]
        for name, locked, then, limit, status, said, calls in cases:
            with self.subTest(name):
                got_status, got_said, frontends = self.apt_get(locked, then, limit)
                self.assertEqual((got_status, got_said), (status, said))
                self.assertEqual(set(frontends), {"DEBIAN_FRONTEND=noninteractive"})
                if calls is not None:
                    self.assertEqual(len(frontends), calls)
                else:
                    # Tried every 2 s until the limit: more than once, and not for ever.
                    self.assertTrue(2 <= len(frontends) <= 4, frontends)


# A stand-in debootstrap: notes that it was called, and makes the folder it was given.
DEBOOTSTRAP = """\
#!/bin/bash
echo called >>"$LOG"
mkdir -p "${@: -2:1}/etc/apt"
"""


class Chroot(unittest.TestCase):
    """make_chroot: a whole chroot is kept; one made half-way, or (in CI) by an earlier run, is
    made anew."""

    def make(self, marker, run):
        with tempfile.TemporaryDirectory() as folder:
            for name, text in (("debootstrap", DEBOOTSTRAP), ("sudo", SUDO), ("id", ID)):
                with open(os.path.join(folder, name), "w", encoding="utf-8") as file:
                    file.write(text)
                os.chmod(os.path.join(folder, name), 0o755)
            root, log = os.path.join(folder, "root"), os.path.join(folder, "log")
            os.makedirs(os.path.join(root, "etc"))
            if marker is not None:
                with open(os.path.join(root, "etc/semafor-chroot"), "w", encoding="utf-8") as file:
                    file.write(marker + "\n")
            env = {"LOG": log, "COUNT": "", "LOCKED": "0", "THEN": "ok",
                   "SEMAFOR_CACHE": os.path.join(folder, "cache"),
                   "SEMAFOR_DEBIAN_MIRROR": "http://archive.invalid/debian"}
            if run is not None:
                env["SEMAFOR_RUN"] = run
            status, _, err = common(f'make_chroot "{root}" trixie', env,
                                    path=f"{folder}:/usr/bin:/bin")
            self.assertEqual(status, 0, err)
            with open(os.path.join(root, "etc/semafor-chroot"), encoding="utf-8") as file:
                now = file.read().strip()
            return os.path.exists(log), now

    def test_kept_or_made_anew(self):
        # (name, marker found, SEMAFOR_RUN: made anew, marker after)
        cases = [
            ("whole, outside CI", "", None, False, ""),
            ("made by a CI run, used outside CI", "run-1", None, False, "run-1"),
            ("made earlier in this CI run", "run-1", "run-1", False, "run-1"),
            ("made by an earlier CI run", "run-1", "run-2", True, "run-2"),
            ("made half-way", None, None, True, ""),
        ]
        for name, marker, run, anew, after in cases:
            with self.subTest(name):
                self.assertEqual(self.make(marker, run), (anew, after))


if __name__ == "__main__":
    sys.exit(unittest.main())
