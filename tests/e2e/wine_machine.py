#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""A new Windows machine under Wine, made once for the cases of every Wine driver to start a
copy of: making one takes half a minute, a copy seconds.

    wine_machine.py --machine FOLDER CASE
    wine_machine.py --list
"""
import argparse
import shutil
import sys

from harness.cases import Cases
from harness.wine import Machine

cases = Cases()


@cases("setup")
def made(args):
    shutil.rmtree(args.machine, ignore_errors=True)
    with Machine(args, prefix=args.machine):
        return f"a new machine in {args.machine}, for each case to start a copy of"


@cases("cleanup")
def removed(args):
    shutil.rmtree(args.machine, ignore_errors=True)
    return f"{args.machine} taken away"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--machine")
    return cases.main(parser, ["machine"], lambda args, case, _: case(args))


if __name__ == "__main__":
    sys.exit(main())
