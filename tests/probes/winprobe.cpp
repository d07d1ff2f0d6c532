// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

// Looks at and talks to a window the way a Windows user's tools would, for the end-to-end
// tests under Wine: only Win32 calls, so that it sees what Windows shows, not what Qt holds.
// Points are in the window's client area; times are milliseconds since 1970, as the harness's.
//
//   winprobe find TITLE TIMEOUT_MS      the window rectangle (GetWindowRect) and the client area
//                                      on the screen: "outer L T R B client X Y W H"
//   winprobe wait-frame TITLE TIMEOUT_MS X,Y=RRGGBB...
//                                      time when the window first shows those colours
//   winprobe pixels TITLE X,Y...        those pixels now
//   winprobe watch TITLE MS X,Y...      those pixels, then each change of them, with its time
//   winprobe changes TITLE COUNT TIMEOUT_MS X,Y...
//                                      those pixels, then their next COUNT changes
//   winprobe snap TITLE FILE.ppm        the client area as the screen shows it
//   winprobe snap-window TITLE FILE.ppm the whole window rectangle, frame and title bar too
//   winprobe close TITLE                the close command, as the title bar's close button sends
//   winprobe shortcut FILE.lnk          the program a shortcut starts
//   winprobe controls TITLE TIMEOUT_MS  the window's visible controls, one a line: CLASS<tab>TEXT
//   winprobe press TITLE TEXT           clicks the window's visible button captioned TEXT
//
// The verbs it shares with xprobe, the X11 probe, come from probe.h.

#include "probe.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

const char *const probe::name = "winprobe";

namespace {

using probe::fail;
using probe::Point;

std::wstring wide(const char *text)
{
    std::wstring result(MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, result.data(), int(result.size()));
    result.pop_back();
    return result;
}

HWND findWindow(const char *title, int timeoutMs)
{
    const double end = probe::nowMs() + timeoutMs;
    // A program may keep a hidden window of the same title, as an NSIS installer does.
    for (;;) {
        HWND window = nullptr;
        while ((window = FindWindowExW(nullptr, window, nullptr, wide(title).c_str())))
            if (IsWindowVisible(window))
                return window;
        if (probe::nowMs() > end)
            fail("no such window");
        probe::sleepMs(20);
    }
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

// The colours at the points of the window's client area, as the screen shows them, from one
// copy of the screen that covers them all.
probe::Reading reading(HWND window, const std::vector<Point> &points)
{
    return [=] {
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        const probe::Box box = probe::boxAround(points);
        const std::vector<unsigned char> pixels =
                capture(origin.x + box.left, origin.y + box.top, box.width, box.height);
        std::string line;
        for (const Point &point : points) {
            const unsigned char *pixel =
                    &pixels[(size_t(point.y - box.top) * box.width + (point.x - box.left)) * 4];
            if (!line.empty())
                line += ' ';
            line += probe::colourWord(pixel[2] << 16 | pixel[1] << 8 | pixel[0]);
        }
        return line;
    };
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
    return probe::writePpm(path, width, height, [&](int x, int y) {
        const unsigned char *pixel = &pixels[(size_t(y) * width + x) * 4];
        return static_cast<unsigned long>(pixel[2] << 16 | pixel[1] << 8 | pixel[0]);
    });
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
    // The file it names, whichever form of its path it keeps: a path that names no file is
    // printed as it is, and then matches no program.
    wchar_t longPath[MAX_PATH] = {};
    const DWORD length = GetLongPathNameW(target, longPath, MAX_PATH);
    const wchar_t *named = length > 0 && length < MAX_PATH ? longPath : target;
    char utf8[MAX_PATH * 4];
    WideCharToMultiByte(CP_UTF8, 0, named, -1, utf8, sizeof utf8, nullptr, nullptr);
    std::printf("%s\n", utf8);
    file->Release();
    link->Release();
    CoUninitialize();
    return 0;
}

// A control's text, asked of it: another program's controls keep theirs to themselves.
std::string textOf(HWND control)
{
    wchar_t text[1024] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutW(control, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text),
                        SMTO_ABORTIFHUNG, 1000, &length);
    char utf8[sizeof text * 2];
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    return utf8;
}

std::vector<HWND> visibleControls(HWND window)
{
    std::vector<HWND> found;
    EnumChildWindows(
            window,
            [](HWND child, LPARAM list) {
                if (IsWindowVisible(child))
                    reinterpret_cast<std::vector<HWND> *>(list)->push_back(child);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
    return found;
}

int listControls(HWND window)
{
    for (HWND control : visibleControls(window)) {
        char name[256] = {};
        GetClassNameA(control, name, sizeof name);
        std::printf("%s\t%s\n", name, textOf(control).c_str());
    }
    return 0;
}

int press(HWND window, const char *caption)
{
    for (HWND control : visibleControls(window)) {
        char name[256] = {};
        GetClassNameA(control, name, sizeof name);
        if (std::string(name) == "Button" && textOf(control) == caption) {
            PostMessageW(control, BM_CLICK, 0, 0);
            return 0;
        }
    }
    fail("no such button");
}

} // namespace

int main(int argc, char **argv)
{
    // Screen pixels as they are: a program that does not say it knows the screen's density is
    // given coordinates scaled to 96 dots an inch, and reads the wrong part of the screen.
    SetProcessDPIAware();
    if (argc < 3)
        fail("usage: winprobe find|wait-frame|pixels|watch|changes|snap|snap-window|close|shortcut|"
             "controls|press ...");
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
        const probe::Wanted wanted = probe::parseWanted(argc - 4, argv + 4);
        const double end = probe::nowMs() + std::atoi(argv[3]);
        const HWND window = findWindow(argv[2], std::atoi(argv[3]));
        return probe::waitFrame(reading(window, wanted.points), wanted.colours, end);
    }
    if (command == "controls" && argc == 4)
        return listControls(findWindow(argv[2], std::atoi(argv[3])));
    const HWND window = findWindow(argv[2], 0);
    if (command == "press" && argc == 4)
        return press(window, argv[3]);
    if (command == "pixels" && argc >= 4) {
        std::printf("%s\n", reading(window, probe::parsePoints(argc - 3, argv + 3))().c_str());
        return 0;
    }
    if (command == "watch" && argc >= 5)
        return probe::follow(reading(window, probe::parsePoints(argc - 4, argv + 4)), -1,
                             std::atoi(argv[3]));
    if (command == "changes" && argc >= 6)
        return probe::follow(reading(window, probe::parsePoints(argc - 5, argv + 5)),
                             std::atoi(argv[3]), std::atoi(argv[4]));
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
