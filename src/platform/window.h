#ifndef PLATFORM_WINDOW_H
#define PLATFORM_WINDOW_H

#include <QWidget>

// Shows a top-level window so that its very first frame on screen is already its content.
// On X11 a window is mapped before Qt paints it, and until the first expose has been
// handled the server shows a blank rectangle; here the server is given the window's picture
// as its background beforehand. Elsewhere this is show().
void showPainted(QWidget *window);

#endif // PLATFORM_WINDOW_H
