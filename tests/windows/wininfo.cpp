// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

// Looks at and talks to a window the way a Windows user's tools would, for the end-to-end
// tests under Wine: only Win32 calls, so that it sees what Windows shows, not what Qt holds.
// Points are in the window's client area; times are milliseconds since 1970, as the harness's.
//
//   wininfo find TITLE TIMEOUT_MS      the window rectangle (GetWindowRect) and the client area
//                                      on the screen: "outer L T R B client X Y W H"
//   wininfo wait-frame TITLE TIMEOUT_MS X,Y=RRGGBB...
//                                      time when the window first shows those colours
//   wininfo pixels TITLE X,Y...        those pixels now
//   wininfo watch TITLE MS X,Y...      each change of those pixels, with its time
//   wininfo snap TITLE FILE.ppm        the client area as the screen shows it
//   wininfo snap-window TITLE FILE.ppm the whole window rectangle, frame and title bar too
//   wininfo close TITLE                the close command, as the title bar's close button sends
//   wininfo shortcut FILE.lnk          the program a shortcut starts

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const char *message)
{
    std::fprintf(stderr, "wininfo: %s\n", message);
    std::exit(2);
}

double nowMs()
{
    FILETIME time;
    GetSystemTimePreciseAsFileTime(&time);
    const ULONGLONG ticks = (ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return double(ticks - 116444736000000000ULL) / 10000.0;
}

std::wstring wide(const char *text)
{
    std::wstring result(MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, result.data(), int(result.size()));
    result.pop_back();
    return result;
}

HWND findWindow(const char *title, int timeoutMs)
{
    const double end = nowMs() + timeoutMs;
    for (;;) {
        const HWND window = FindWindowW(nullptr, wide(title).c_str());
        if (window && IsWindowVisible(window))
            return window;
        if (nowMs() > end)
            fail("no such window");
        Sleep(20);
    }
}

struct Point
{
    int x, y;
};

std::vector<Point> parsePoints(int count, char **arguments)
{
    std::vector<Point> points;
    for (int i = 0; i < count; ++i) {
        Point point{};
        if (std::sscanf(arguments[i], "%d,%d", &point.x, &point.y) != 2)
            fail("a point is X,Y");
        points.push_back(point);
    }
    return points;
}

// 32-bit top-down pixels of a bitmap, as BGRA.
std::vector<unsigned char> pixelsOf(HDC context, HBITMAP bitmap, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<unsigned char> pixels(size_t(width) * height * 4);
    if (!GetDIBits(context, bitmap, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS))
        fail("cannot read a bitmap");
    return pixels;
}

// A rectangle of the screen, copied in one piece so that it is all of one moment.
std::vector<unsigned char> capture(int left, int top, int width, int height)
{
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, left, top, SRCCOPY);
    SelectObject(memory, previous);
    std::vector<unsigned char> pixels = pixelsOf(memory, bitmap, width, height);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// The colours at the points of the window's client area, as the screen shows them at once.
std::vector<std::string> read(HWND window, const std::vector<Point> &points)
{
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    int left = points[0].x, top = points[0].y, right = left, bottom = top;
    for (const Point &point : points) {
        left = std::min(left, point.x);
        top = std::min(top, point.y);
        right = std::max(right, point.x);
        bottom = std::max(bottom, point.y);
    }
    const int width = right - left + 1;
    const std::vector<unsigned char> pixels =
            capture(origin.x + left, origin.y + top, width, bottom - top + 1);
    std::vector<std::string> colours;
    for (const Point &point : points) {
        const unsigned char *pixel =
                &pixels[(size_t(point.y - top) * width + (point.x - left)) * 4];
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02x%02x%02x", pixel[2], pixel[1], pixel[0]);
        colours.emplace_back(hex);
    }
    return colours;
}

void print(double at, const std::vector<std::string> &colours)
{
    std::printf("%.1f", at);
    for (const std::string &colour : colours)
        std::printf(" %s", colour.c_str());
    std::printf("\n");
}

// The window's client area, or with `frame` its whole rectangle, as the screen shows it.
int snap(HWND window, const char *path, bool frame)
{
    RECT area;
    if (frame) {
        GetWindowRect(window, &area);
    } else {
        GetClientRect(window, &area);
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT *>(&area), 2);
    }
    const int width = area.right - area.left, height = area.bottom - area.top;
    const std::vector<unsigned char> pixels = capture(area.left, area.top, width, height);
    FILE *file = std::fopen(path, "wb");
    if (!file)
        fail("cannot write the picture");
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const unsigned char rgb[3] = {pixels[i + 2], pixels[i + 1], pixels[i]};
        std::fwrite(rgb, 1, 3, file);
    }
    std::fclose(file);
    return 0;
}

int shortcutTarget(const char *path)
{
    if (FAILED(CoInitialize(nullptr)))
        fail("no COM");
    IShellLinkW *link = nullptr;
    IPersistFile *file = nullptr;
    wchar_t target[MAX_PATH] = {};
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void **>(&link)))
        || FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))
        || FAILED(file->Load(wide(path).c_str(), STGM_READ))
        || FAILED(link->GetPath(target, MAX_PATH, nullptr, 0)))
        fail("cannot read the shortcut");
    char utf8[MAX_PATH * 4];
    WideCharToMultiByte(CP_UTF8, 0, target, -1, utf8, sizeof utf8, nullptr, nullptr);
    std::printf("%s\n", utf8);
    file->Release();
    link->Release();
    CoUninitialize();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Screen pixels as they are: a program that does not say it knows the screen's density is
    // given coordinates scaled to 96 dots an inch, and reads the wrong part of the screen.
    SetProcessDPIAware();
    if (argc < 3)
        fail("usage: wininfo find|wait-frame|pixels|watch|snap|snap-window|close|shortcut ...");
    const std::string command = argv[1];
    if (command == "shortcut")
        return shortcutTarget(argv[2]);
    if (command == "find" && argc == 4) {
        const HWND window = findWindow(argv[2], std::atoi(argv[3]));
        RECT outer, client;
        GetWindowRect(window, &outer);
        GetClientRect(window, &client);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        std::printf("outer %ld %ld %ld %ld client %ld %ld %ld %ld\n", outer.left, outer.top,
                    outer.right, outer.bottom, origin.x, origin.y, client.right, client.bottom);
        return 0;
    }
    if (command == "wait-frame" && argc >= 5) {
        const double end = nowMs() + std::atoi(argv[3]);
        const HWND window = findWindow(argv[2], std::atoi(argv[3]));
        std::vector<Point> points;
        std::vector<std::string> wanted;
        for (int i = 4; i < argc; ++i) {
            Point point{};
            char colour[7] = {};
            if (std::sscanf(argv[i], "%d,%d=%6s", &point.x, &point.y, colour) != 3)
                fail("a wanted pixel is X,Y=RRGGBB");
            points.push_back(point);
            wanted.emplace_back(colour);
        }
        while (read(window, points) != wanted) {
            if (nowMs() > end)
                fail("the window never showed those colours");
            Sleep(5);
        }
        std::printf("%.1f\n", nowMs());
        return 0;
    }
    const HWND window = findWindow(argv[2], 0);
    if (command == "pixels" && argc >= 4) {
        print(nowMs(), read(window, parsePoints(argc - 3, argv + 3)));
        return 0;
    }
    if (command == "watch" && argc >= 5) {
        const std::vector<Point> points = parsePoints(argc - 4, argv + 4);
        const double end = nowMs() + std::atoi(argv[3]);
        std::vector<std::string> last;
        while (nowMs() < end) {
            const double at = nowMs();
            std::vector<std::string> colours = read(window, points);
            if (colours != last) {
                print(at, colours);
                last = std::move(colours);
            }
            Sleep(2);
        }
        return 0;
    }
    if (command == "snap" && argc == 4)
        return snap(window, argv[3], false);
    if (command == "snap-window" && argc == 4)
        return snap(window, argv[3], true);
    if (command == "close") {
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    }
    fail("unknown command");
}
