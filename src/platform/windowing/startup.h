// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_WINDOWING_STARTUP_H
#define PLATFORM_WINDOWING_STARTUP_H

#include <QApplication>

#include <memory>

// While it lives, a fatal error from Qt ends the program the way a user can act on: Qt's own
// explanation as Qt prints it, then one line naming the cause where the program can know it
// (no display set, a local display that is missing or refused the connection, a platform
// plugin that is missing or cannot be loaded, memory exhausted, no screen) and otherwise
// repeating what Qt said, and status 1 instead of an abort with a core dump.
class StartupGuard
{
public:
    StartupGuard();
    ~StartupGuard();

    StartupGuard(const StartupGuard &) = delete;
    StartupGuard &operator=(const StartupGuard &) = delete;

    // Makes the application object; a platform that comes up without a screen, where no
    // window could ever be shown, ends the program too.
    std::unique_ptr<QApplication> openApplication(int &argc, char **argv);
};

#endif // PLATFORM_WINDOWING_STARTUP_H
