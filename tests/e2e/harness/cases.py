# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""A driver is a list of cases, each a function named once. The build asks a driver for them
(--list) and makes one test of each; a case that prepares what the others use is listed as
"setup", one that takes it away again as "cleanup"."""
import subprocess
import sys

from harness.checks import Failure, Skip


class Cases:
    def __init__(self):
        self.cases = {}
        self.not_on = {}

    def __call__(self, role=None, name=None, not_on=None, **settings):
        """Adds the function as a case, named as it is or `name`, with its role and its
        settings. A case runs everywhere its driver runs, but where `not_on` names the place
        (an engine, say) with the reason it cannot run there."""
        def add(function):
            self.cases[name or function.__name__] = (function, role, settings)
            self.not_on[name or function.__name__] = not_on or {}
            return function
        return add

    def behaviours(self, functions, **settings):
        """Adds the behaviours every screen shares (harness.behaviours) as cases."""
        for function in functions:
            self(**settings)(function)

    def main(self, parser, needed, run, where=None):
        """Lists the cases, or runs the one named with run(arguments, function, settings) and
        prints what it saw, or why it failed; returns the exit status. `needed` are the
        options a run cannot do without; `where` is the option that names the place the cases
        are listed for, where some may not run."""
        parser.add_argument("--list", action="store_true", help="list the cases and end")
        parser.add_argument("case", nargs="?", choices=list(self.cases))
        arguments = parser.parse_args()
        if arguments.list:
            place = getattr(arguments, where) if where else None
            for name, (_, role, _) in self.cases.items():
                if place not in self.not_on[name]:
                    print(f"{name}\t{role}" if role else name)
            return 0
        missing = [option for option in needed if getattr(arguments, option) is None]
        if arguments.case is None or missing:
            parser.error("a case and --" + ", --".join(needed) + " are needed")
        function, _, settings = self.cases[arguments.case]
        return report(arguments.case, lambda: run(arguments, function, settings))


def report(name, run):
    """Runs one case and prints what it saw, why it failed, or why it was skipped; returns
    the exit status."""
    try:
        said = run()
    except (Failure, subprocess.SubprocessError, KeyError) as error:
        print(f"FAIL {name}: {error}", file=sys.stderr)
        return 1
    except Skip as reason:
        print(f"skipped: {name}: {reason}")
        return Skip.STATUS
    print(f"{name}: {said}" if isinstance(said, str) else
          "\n".join(f"{name}: {line}" for line in said))
    return 0
