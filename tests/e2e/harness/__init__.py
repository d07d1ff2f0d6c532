# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""What every end-to-end driver shares: the signal as the tests expect it (signal), checks and
failures (checks), the cases a driver is a list of (cases), an X server of one's own (xserver),
the watch on the lamps (watch), the probes' protocol (probes), the program in an X session
(xsession) and under Wine (wine, installs), and the README's screenshots (screenshots)."""
