#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""check_links.py finds what a page gives to paste that does not work: each kind of fault in a
small source tree of its own, beside the same thing written rightly, which it must let pass."""
import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_links  # noqa: E402

TREE = {
    "CMakePresets.json": '{"version": 3, "configurePresets": [{"name": "plain"}],'
                         ' "buildPresets": [{"name": "plain"}], "testPresets": [{"name": "plain"}]}',
    "CMakeLists.txt": "set_tests_properties(a PROPERTIES LABELS unit)\n",
    "scripts/web": "case $1 in --test) ;; esac\n",
    "scripts/previous-release": "#   scripts/previous-release deb      the Debian package\n"
                                "#   scripts/previous-release windows  the installer\n",
    "tests/e2e/linux.py": "import sys\n",
    "tests/e2e/harness/screenshots.py":
        'parser.add_argument("system", choices=["linux"])\n'
                                     'parser.add_argument("--probe")\n'
                                     'parser.add_argument("folder")\n'
                                     'parser.add_argument("more", nargs="*")\n',
    "src/main.cpp": "",
    "docs/page.md": "# Page\n",
}

# (what the page shows, the fault the check must name, or None where it must pass)
CASES = [
    ("`src/main.cpp`", None),
    ("`src/semafor.cpp`", "`src/semafor.cpp` (no such path)"),
    ("`src/main.{cpp,h}`", None),
    ("`build-plain/src/semafor`", None),
    ("    bash scripts/web --test", None),
    ("    bash scripts/web --tset", "`bash scripts/web --tset` (scripts/web takes no --tset)"),
    ("`bash scripts/wbe`", "`bash scripts/wbe` (no such script)"),
    ("    cmake --preset plain && cmake --build --preset plain", None),
    ("    cmake --build --preset plian", "`cmake --preset plian` (no such build preset)"),
    ("`ctest --preset plain -L unit`", None),
    ("`ctest --preset plain -L 'unit|e2e'`", "`ctest -L e2e` (no test has that label)"),
    ("`ctest -L unit`", "`ctest -L unit` (run at the top of the source, where there are no "
                        "tests: it needs --preset or --test-dir)"),
    ("`ctest --test-dir build-plain -L unit`", None),
    ("`linux.py --list`", "`linux.py --list` (linux.py is a file of the tree, tests/e2e/linux.py, "
                          "not a command: run it by its path)"),
    ("`python3 tests/e2e/linux.py --list`", None),
    ("`screenshots.py` says where", None),
    ("    cd tests/e2e && python3 -m harness.screenshots",
     "`python3 -m harness.screenshots` (it requires system folder)"),
    ("    python3 -m harness.screenshots --probe P linux",
     "`python3 -m harness.screenshots --probe P linux` (it requires folder)"),
    ("    python3 -m harness.screenshots linux docs", None),
    ("`bash scripts/previous-release`",
     "`bash scripts/previous-release` (it requires deb|windows)"),
    ("`bash scripts/previous-release deb`", None),
]


class Pasteable(unittest.TestCase):
    def test_each_fault_is_named_and_nothing_else(self):
        for shown, fault in CASES:
            with self.subTest(shown=shown), tempfile.TemporaryDirectory() as top:
                for path, text in TREE.items():
                    os.makedirs(os.path.dirname(os.path.join(top, path)), exist_ok=True)
                    with open(os.path.join(top, path), "w", encoding="utf-8") as file:
                        file.write(text)
                with open(os.path.join(top, "README.md"), "w", encoding="utf-8") as readme:
                    readme.write(f"[Page](docs/page.md)\n\n{shown}\n")
                errors = io.StringIO()
                with contextlib.redirect_stderr(errors), contextlib.redirect_stdout(io.StringIO()):
                    status = check_links.main(top)
                expected = [f"FAIL: README.md: {fault}"] if fault else []
                self.assertEqual(errors.getvalue().splitlines(), expected)
                self.assertEqual(status, 1 if fault else 0)


if __name__ == "__main__":
    unittest.main()
