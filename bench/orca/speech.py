#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""Reads speech-dispatcher's log (LogLevel 5) and prints what became of each utterance:
when it was queued, began and ended (seconds from the first), and whether it was said whole,
cut short, or dropped unsaid. Utterances are followed by the ids speech-dispatcher gives them:
225 queued, 701 begun, 702 ended, 703 cancelled.

    speech.py speech-dispatcher.log

A stamp reads "[Tue Dec 15 18:08:15 2026 : 956286]": the time of day to the second, then the
microseconds. Just after a second turns, the second can still be the one before while the
microseconds have started again ("...:15 : 279" right after "...:15 : 956286"); the log is in
order, so a stamp that would go back in time is one second later.
"""
import re
import sys

STAMP = re.compile(r"\[\w+ \w+ +\d+ (\d\d):(\d\d):(\d\d) \d+ : +(\d+)\] speechd: +(.*)")


def times(lines):
    """(seconds of the day, message) for each stamped line, in order."""
    last = None
    for line in lines:
        m = STAMP.match(line)
        if not m:
            continue
        t = int(m[1]) * 3600 + int(m[2]) * 60 + int(m[3]) + int(m[4]) / 1e6
        if last is not None and t < last:
            # The second had not turned yet in the stamp; or, rarely, a day has.
            t += 86400 if last - t > 43200 else 1
        last = t
        yield t, m[5]


def utterances(lines):
    """Each utterance: its text, when it was queued, began and ended, and how it ended."""
    rows, by_id, text = [], {}, None
    for t, message in times(lines):
        queued = re.match(r"Queueing message \|(.*)\| with priority", message)
        if queued:
            text = re.sub(r"<[^>]+>", "", queued[1])
            continue
        reply = re.search(r"REPLY:\|(\d{3})-(\d+)", message)
        if not reply:
            continue
        code, ident = reply[1], reply[2]
        if code == "225" and text is not None:
            row = {"text": text, "queued": t, "began": None, "ended": None, "how": "dropped"}
            rows.append(row)
            by_id[ident] = row
            text = None
        elif ident in by_id:
            row = by_id[ident]
            if code == "701":
                row["began"] = t
            elif code == "702":
                row["ended"], row["how"] = t, "whole"
            elif code == "703":
                row["ended"], row["how"] = t, "cut" if row["began"] else "dropped"
    return rows


def main(path):
    with open(path, errors="replace") as log:
        rows = utterances(log)
    if not rows:
        sys.exit("no utterances in the log")
    base = rows[0]["queued"]
    at = lambda v: f"{v - base:7.2f}" if v is not None else f"{'-':>7}"
    print(f"{'queued':>7} {'began':>7} {'ended':>7} {'wait':>5}  how      text")
    for r in rows:
        wait = f"{r['began'] - r['queued']:5.2f}" if r["began"] else f"{'-':>5}"
        print(f"{at(r['queued'])} {at(r['began'])} {at(r['ended'])} {wait}  {r['how']:7}  {r['text']}")


if __name__ == "__main__":
    main(sys.argv[1])
