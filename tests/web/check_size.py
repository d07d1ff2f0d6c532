#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""The page's module keeps to its size budget: semafor.wasm may not grow past the size recorded
in size-budget.json by more than its margin. The same sources and tools make the same bytes,
so this is a size, not a speed: it fails only on growth, and says how to record a new budget
where the growth is meant.

    check_size.py BUDGET MODULE
"""
import json
import os
import sys


def main(budget_path, module):
    with open(budget_path, encoding="utf-8") as f:
        budget = json.load(f)
    name = os.path.basename(module)
    size, recorded = os.path.getsize(module), budget[name]
    limit = recorded * (1 + budget["margin"])
    said = (f"{name} is {size:,} bytes; its budget is {recorded:,} (+{budget['margin']:.0%}, "
            f"up to {int(limit):,})")
    if size > limit:
        print(f"FAIL: {said}: {size - recorded:+,} bytes. Where the growth is meant, record the "
              f"new size as the budget: \"{name}\": {size} in {budget_path}, with the reason in "
              "the commit", file=sys.stderr)
        return 1
    print(said)
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
