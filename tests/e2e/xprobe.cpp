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
//   xprobe watch WID MS X,Y...         each change of those pixels, with its time
//   xprobe pixels WID X,Y...           those pixels now
//   xprobe geometry WID                x y width height of the window on the screen
//   xprobe snap WID FILE.ppm           the window's picture
//   xprobe close WID                   a WM_DELETE_WINDOW message, as a close button sends
//   xprobe icon WID                    each image of the window's icon, as a taskbar reads it:
//                                      WxH, then the colours at the middle of its top and bottom
//                                      fifths, then the alpha of its corner
//
// Times are CLOCK_REALTIME milliseconds, comparable with the harness's clock.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

struct Point
{
    int x;
    int y;
};

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

void sleepMs(int ms)
{
    const timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

[[noreturn]] void fail(const char *message)
{
    std::fprintf(stderr, "xprobe: %s\n", message);
    std::exit(2);
}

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
    const double end = nowMs() + timeoutMs;
    while (nowMs() < end) {
        if (Window window = findTitled(display, DefaultRootWindow(display), title))
            return window;
        sleepMs(1);
    }
    fail("no such window");
}

std::vector<Point> parsePoints(int count, char **arguments)
{
    std::vector<Point> points;
    for (int i = 0; i < count; ++i) {
        Point point{};
        if (std::sscanf(arguments[i], "%d,%d", &point.x, &point.y) != 2)
            fail("points are written X,Y");
        points.push_back(point);
    }
    return points;
}

// The colours at the points as "rrggbb" words; empty while the window cannot be read. One
// image covers all the points, so that a reading never mixes two frames.
std::string readPixels(Display *display, Window window, const std::vector<Point> &points)
{
    int left = points[0].x, top = points[0].y, right = left, bottom = top;
    for (const Point &point : points) {
        left = std::min(left, point.x);
        top = std::min(top, point.y);
        right = std::max(right, point.x);
        bottom = std::max(bottom, point.y);
    }
    XImage *image = XGetImage(display, window, left, top, unsigned(right - left + 1),
                              unsigned(bottom - top + 1), AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::string line;
    for (const Point &point : points) {
        char word[8];
        std::snprintf(word, sizeof word, "%06lx",
                      XGetPixel(image, point.x - left, point.y - top) & 0xffffff);
        line += line.empty() ? word : std::string(" ") + word;
    }
    XDestroyImage(image);
    return line;
}

int watch(Display *display, Window window, int durationMs, const std::vector<Point> &points)
{
    const double end = nowMs() + durationMs;
    std::string last;
    while (nowMs() < end) {
        const double at = nowMs();
        const std::string now = readPixels(display, window, points);
        if (now.empty())
            return 3;
        if (now != last) {
            std::printf("%.1f %s\n", at, now.c_str());
            std::fflush(stdout);
            last = now;
        }
        sleepMs(2);
    }
    return 0;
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
    FILE *file = std::fopen(path, "wb");
    if (!file)
        fail("cannot write the picture");
    std::fprintf(file, "P6\n%d %d\n255\n", attributes.width, attributes.height);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16),
                                          static_cast<unsigned char>(pixel >> 8),
                                          static_cast<unsigned char>(pixel)};
            std::fwrite(rgb, 1, 3, file);
        }
    std::fclose(file);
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
        fail("usage: xprobe find|first-frame|watch|pixels|geometry|snap|close ...");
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
        std::printf("%lu %s\n", window,
                    readPixels(display, window, parsePoints(argc - 4, argv + 4)).c_str());
        return 0;
    }
    if (command == "wait-frame" && argc >= 5) {
        std::vector<Point> points;
        std::string wanted;
        for (int i = 4; i < argc; ++i) {
            Point point{};
            char colour[7] = {};
            if (std::sscanf(argv[i], "%d,%d=%6s", &point.x, &point.y, colour) != 3)
                fail("wanted pixels are written X,Y=RRGGBB");
            points.push_back(point);
            wanted += wanted.empty() ? colour : std::string(" ") + colour;
        }
        const double end = nowMs() + std::atoi(argv[3]);
        const Window window = waitForWindow(display, argv[2], std::atoi(argv[3]));
        while (readPixels(display, window, points) != wanted) {
            if (nowMs() > end)
                fail("the window never showed those colours");
            sleepMs(1);
        }
        std::printf("%.1f\n", nowMs());
        return 0;
    }
    const Window window = std::strtoul(argv[2], nullptr, 0);
    if (command == "watch" && argc >= 5)
        return watch(display, window, std::atoi(argv[3]), parsePoints(argc - 4, argv + 4));
    if (command == "pixels" && argc >= 4) {
        std::printf("%s\n", readPixels(display, window, parsePoints(argc - 3, argv + 3)).c_str());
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
