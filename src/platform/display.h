#ifndef PLATFORM_DISPLAY_H
#define PLATFORM_DISPLAY_H

#include <QApplication>

#include <memory>

// Makes the application object. When no windowing system can be reached, Qt aborts with a
// core dump; here the program instead prints one line saying so and exits with status 1.
std::unique_ptr<QApplication> openApplication(int &argc, char **argv);

#endif // PLATFORM_DISPLAY_H
