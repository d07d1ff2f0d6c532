// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PROBE_H
#define PROBE_H

// What the screen probes of the end-to-end tests share, whatever window system they read (X11
// for xprobe, Win32 for winprobe): the points they are asked about, the colours they answer
// with, how they wait for a frame and follow one changing, and the pictures they write. A
// probe gives the one thing that differs, how to read its screen.
//
// Points are X,Y in the window's client area; colours are RRGGBB; times are milliseconds since
// 1970, as the harnesses' own clocks give them.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace probe {

// The probe's name, for its messages.
extern const char *const name;

[[noreturn]] inline void fail(const char *message)
{
    std::fprintf(stderr, "%s: %s\n", name, message);
    std::exit(2);
}

inline double nowMs()
{
    return std::chrono::duration<double, std::milli>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
}

inline void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

struct Point
{
    int x;
    int y;
};

inline std::vector<Point> parsePoints(int count, char **arguments)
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

// Points with the colours wanted there, written X,Y=RRGGBB.
struct Wanted
{
    std::vector<Point> points;
    std::string colours; // as a Reading gives them
};

inline Wanted parseWanted(int count, char **arguments)
{
    Wanted wanted;
    for (int i = 0; i < count; ++i) {
        Point point{};
        char colour[7] = {};
        if (std::sscanf(arguments[i], "%d,%d=%6s", &point.x, &point.y, colour) != 3)
            fail("wanted pixels are written X,Y=RRGGBB");
        wanted.points.push_back(point);
        if (!wanted.colours.empty())
            wanted.colours += ' ';
        wanted.colours += colour;
    }
    return wanted;
}

// The colour of a pixel, 0xRRGGBB, as a word of a reading.
inline std::string colourWord(unsigned long rgb)
{
    char word[8];
    std::snprintf(word, sizeof word, "%06lx", rgb & 0xffffff);
    return word;
}

// The colours at the points, all of one moment, as "RRGGBB RRGGBB ..."; empty while the window
// cannot be read.
using Reading = std::function<std::string()>;

// Prints the time the window first shows the colours wanted, waiting until the deadline.
inline int waitFrame(const Reading &read, const std::string &wanted, double deadline)
{
    while (read() != wanted) {
        if (nowMs() > deadline)
            fail("the window never showed those colours");
        sleepMs(2);
    }
    std::printf("%.1f\n", nowMs());
    return 0;
}

inline void printReading(double at, const std::string &colours)
{
    std::printf("%.1f %s\n", at, colours.c_str());
    std::fflush(stdout);
}

// Prints the first reading and each change after it, with its time, until `count` changes
// have been seen or `durationMs` has passed; with no count (-1), for `durationMs`. Ends with
// status 4 where the count was not reached in time, and 3 where the window could not be read.
inline int follow(const Reading &read, int count, int durationMs)
{
    const double end = nowMs() + durationMs;
    std::string last;
    for (int seen = -1; count < 0 || seen < count; sleepMs(2)) {
        if (nowMs() > end)
            return count < 0 ? 0 : 4;
        const double at = nowMs();
        std::string now = read();
        if (now.empty())
            return 3;
        if (now != last) {
            printReading(at, now);
            last = std::move(now);
            ++seen;
        }
    }
    return 0;
}

// Writes a picture as an 8-bit PPM, pixel by pixel from `rgbAt(x, y)` (0xRRGGBB).
inline int writePpm(const char *path, int width, int height,
                    const std::function<unsigned long(int, int)> &rgbAt)
{
    std::FILE *file = std::fopen(path, "wb");
    if (!file)
        fail("cannot write the picture");
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = rgbAt(x, y);
            const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16),
                                          static_cast<unsigned char>(pixel >> 8),
                                          static_cast<unsigned char>(pixel)};
            std::fwrite(rgb, 1, 3, file);
        }
    std::fclose(file);
    return 0;
}

// The smallest box holding all the points: left, top, width, height.
struct Box
{
    int left;
    int top;
    int width;
    int height;
};

inline Box boxAround(const std::vector<Point> &points)
{
    int left = points[0].x, top = points[0].y, right = left, bottom = top;
    for (const Point &point : points) {
        left = std::min(left, point.x);
        top = std::min(top, point.y);
        right = std::max(right, point.x);
        bottom = std::max(bottom, point.y);
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

} // namespace probe

#endif // PROBE_H
