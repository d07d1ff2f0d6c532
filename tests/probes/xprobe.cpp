// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

// Looks at and talks to a window on an X server the way a person's tools would, for the
// end-to-end tests. Only libX11, so that it sees what the server shows, not what Qt holds.
//
//   xprobe find NAME TIMEOUT_MS        id of the viewable top-level window titled NAME
//   xprobe first-frame NAME TIMEOUT_MS X,Y...
//                                      pixels of the first readable frame of that window
//   xprobe wait-frame NAME TIMEOUT_MS X,Y=RRGGBB...
//                                      time when that window first shows those colours
//   xprobe watch WID MS X,Y...         those pixels, then each change of them, with its time
//   xprobe changes WID COUNT TIMEOUT_MS X,Y...
//                                      those pixels, then their next COUNT changes
//   xprobe pixels WID X,Y...           those pixels now
//   xprobe geometry WID                x y width height of the window on the screen
//   xprobe snap WID FILE.ppm           the window's picture
//   xprobe close WID                   a WM_DELETE_WINDOW message, as a close button sends
//   xprobe icon WID                    each image of the window's icon, as a taskbar reads it:
//                                      WxH, then the colours at the middle of its top and bottom
//                                      fifths, then the alpha of its corner
//
// The verbs it shares with winprobe, the Win32 probe, come from probe.h.

#include "probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

const char *const probe::name = "xprobe";

namespace {

using probe::fail;
using probe::Point;

int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

Window findTitled(Display *display, Window window, const char *title)
{
    char *name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        const bool match = std::strcmp(name, title) == 0;
        XFree(name);
        XWindowAttributes attributes;
        if (match && XGetWindowAttributes(display, window, &attributes)
            && attributes.map_state == IsViewable)
            return window;
    }
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i)
        found = findTitled(display, children[i], title);
    if (children)
        XFree(children);
    return found;
}

Window waitForWindow(Display *display, const char *title, int timeoutMs)
{
    const double end = probe::nowMs() + timeoutMs;
    while (probe::nowMs() < end) {
        if (Window window = findTitled(display, DefaultRootWindow(display), title))
            return window;
        probe::sleepMs(1);
    }
    fail("no such window");
}

// The colours at the points, from one image that covers them all, so that a reading never
// mixes two frames.
probe::Reading reading(Display *display, Window window, const std::vector<Point> &points)
{
    return [=] {
        const probe::Box box = probe::boxAround(points);
        XImage *image = XGetImage(display, window, box.left, box.top, unsigned(box.width),
                                  unsigned(box.height), AllPlanes, ZPixmap);
        if (!image)
            return std::string();
        std::string line;
        for (const Point &point : points) {
            if (!line.empty())
                line += ' ';
            line += probe::colourWord(XGetPixel(image, point.x - box.left, point.y - box.top));
        }
        XDestroyImage(image);
        return line;
    };
}

int snap(Display *display, Window window, const char *path)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        fail("cannot read the window");
    XImage *image = XGetImage(display, window, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        fail("cannot read the window's picture");
    probe::writePpm(path, attributes.width, attributes.height,
                    [image](int x, int y) { return XGetPixel(image, x, y); });
    XDestroyImage(image);
    return 0;
}

int sendClose(Display *display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return 0;
}

int printIcon(Display *display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0,
                           1L << 24, False, XA_CARDINAL, &type, &format, &count, &after, &data)
                != Success
        || !data)
        fail("the window has no icon");
    // 32-bit properties arrive as longs: width, height, then ARGB pixels, image after image.
    const auto *values = reinterpret_cast<const unsigned long *>(data);
    for (unsigned long at = 0; at + 2 <= count;) {
        const unsigned long width = values[at], height = values[at + 1];
        const unsigned long *pixels = values + at + 2;
        if (width == 0 || height == 0 || at + 2 + width * height > count)
            break;
        const auto pixel = [&](unsigned long x, unsigned long y) { return pixels[y * width + x]; };
        std::printf("%lux%lu %06lx %06lx %02lx\n", width, height,
                    pixel(width / 2, height / 5) & 0xffffff,
                    pixel(width / 2, height * 4 / 5) & 0xffffff, pixel(0, 0) >> 24 & 0xff);
        at += 2 + width * height;
    }
    XFree(data);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        fail("usage: xprobe "
             "find|first-frame|wait-frame|watch|changes|pixels|geometry|snap|close|icon ...");
    // Kept where a leak checker can still reach it when a failure exits early.
    static Display *const display = XOpenDisplay(nullptr);
    if (!display)
        fail("cannot open the display");
    struct Closer
    {
        ~Closer() { XCloseDisplay(display); }
    } closer;
    XSetErrorHandler(ignoreErrors);
    const std::string command = argv[1];

    if (command == "find" && argc == 4) {
        std::printf("%lu\n", waitForWindow(display, argv[2], std::atoi(argv[3])));
        return 0;
    }
    if (command == "first-frame" && argc >= 5) {
        const Window window = waitForWindow(display, argv[2], std::atoi(argv[3]));
        const std::vector<Point> points = probe::parsePoints(argc - 4, argv + 4);
        std::printf("%lu %s\n", window, reading(display, window, points)().c_str());
        return 0;
    }
    if (command == "wait-frame" && argc >= 5) {
        const probe::Wanted wanted = probe::parseWanted(argc - 4, argv + 4);
        const double end = probe::nowMs() + std::atoi(argv[3]);
        const Window window = waitForWindow(display, argv[2], std::atoi(argv[3]));
        return probe::waitFrame(reading(display, window, wanted.points), wanted.colours, end);
    }
    const Window window = std::strtoul(argv[2], nullptr, 0);
    if (command == "watch" && argc >= 5)
        return probe::follow(reading(display, window, probe::parsePoints(argc - 4, argv + 4)), -1,
                             std::atoi(argv[3]));
    if (command == "changes" && argc >= 6)
        return probe::follow(reading(display, window, probe::parsePoints(argc - 5, argv + 5)),
                             std::atoi(argv[3]), std::atoi(argv[4]));
    if (command == "pixels" && argc >= 4) {
        const std::vector<Point> points = probe::parsePoints(argc - 3, argv + 3);
        std::printf("%s\n", reading(display, window, points)().c_str());
        return 0;
    }
    if (command == "geometry") {
        XWindowAttributes attributes;
        Window child;
        int x = 0, y = 0;
        if (!XGetWindowAttributes(display, window, &attributes)
            || !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y,
                                      &child))
            fail("cannot read the window");
        std::printf("%d %d %d %d\n", x, y, attributes.width, attributes.height);
        return 0;
    }
    if (command == "snap" && argc == 4)
        return snap(display, window, argv[3]);
    if (command == "close")
        return sendClose(display, window);
    if (command == "icon")
        return printIcon(display, window);
    fail("unknown command or wrong arguments");
}
