#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""bench/orca/speech.py reads the times in speech-dispatcher's log in order: also where a
stamp's second has not turned yet while its microseconds have started again, and across
midnight."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "bench", "orca"))
from speech import utterances  # noqa: E402


def log(*entries):
    """Log lines from (time of day, microseconds, message)."""
    return [f"[Tue Dec 15 {clock} 2026 : {micro:6d}] speechd: {message}"
            for clock, micro, message in entries]


class SpeechLog(unittest.TestCase):
    def test_a_stamp_whose_second_has_not_turned_is_the_next_second(self):
        said, dropped = utterances(log(
            ("18:08:15", 900000, "Queueing message |<speak>Svieti červená.</speak>| with priority 3"),
            ("18:08:15", 956286, "    REPLY:|225-7|"),
            ("18:08:15", 279, "    REPLY:|701-7|"),
            ("18:08:17", 500000, "    REPLY:|702-7|"),
            ("18:08:17", 600000, "Queueing message |tab| with priority 3"),
            ("18:08:17", 650000, "    REPLY:|225-8|"),
            ("18:08:17", 700000, "    REPLY:|703-8|")))
        self.assertEqual((said["text"], said["how"]), ("Svieti červená.", "whole"))
        self.assertAlmostEqual(said["began"] - said["queued"], 16.000279 - 15.956286)
        self.assertAlmostEqual(said["ended"] - said["queued"], 17.5 - 15.956286)
        self.assertEqual((dropped["text"], dropped["how"]), ("tab", "dropped"))

    def test_midnight_is_a_day_later_not_a_second(self):
        said, = utterances(log(
            ("23:59:59", 800000, "Queueing message |space| with priority 3"),
            ("23:59:59", 900000, "    REPLY:|225-9|"),
            ("00:00:00", 100000, "    REPLY:|701-9|"),
            ("00:00:00", 400000, "    REPLY:|702-9|")))
        self.assertAlmostEqual(said["began"] - said["queued"], 0.2)
        self.assertAlmostEqual(said["ended"] - said["began"], 0.3)


if __name__ == "__main__":
    unittest.main()
