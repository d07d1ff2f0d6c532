# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""What every end-to-end driver shares: the signal as the tests expect it (signal), checks and
failures (checks), the cases a driver is a list of (cases), one interface for every screen the
window shows on (screen) and the behaviours written once against it (behaviours), an X server
of one's own (xserver), the watch on the lamps (watch), the probes' protocol (probes), the
program in an X session (xsession) and under Wine (wine, installs), the page in a browser
(page) with its engines, Chromium over the DevTools protocol (browser), Firefox over WebDriver
BiDi (bidi) and WebKit over W3C WebDriver (webkit), and the README's screenshots
(screenshots)."""
