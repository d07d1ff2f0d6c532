// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

// Another vendor's program, for the installer tests to leave where semafor's installer and
// uninstaller will come across it, under the names semafor's own files have. It must never be
// run by them, nor taken away. Run, it notes so, with its arguments, in stranger.log beside
// itself, and in the public folder (%PUBLIC%\stranger.log), where a copy of it run from
// elsewhere notes it too:
//
//   stranger [ARGUMENT...]     notes that it ran, and ends
//   stranger --stay MS [FILE]  holds FILE open, shared with no one, notes that it runs, then
//                              keeps running (and so keeps its own file in use) for MS

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char **argv)
{
    const bool stay = argc >= 3 && std::strcmp(argv[1], "--stay") == 0;
    if (stay && argc == 4
        && CreateFileA(argv[3], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                == INVALID_HANDLE_VALUE)
        return 1;
    char self[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (length == 0 || length == MAX_PATH)
        return 1;
    std::string beside(self);
    beside.replace(beside.find_last_of('\\') + 1, std::string::npos, "stranger.log");
    const char *const shared = std::getenv("PUBLIC");
    for (const std::string &log : {beside, std::string(shared ? shared : ".") + "\\stranger.log"}) {
        std::FILE *file = std::fopen(log.c_str(), "a");
        if (!file)
            return 1;
        std::fprintf(file, "ran:");
        for (int i = 1; i < argc; ++i)
            std::fprintf(file, " %s", argv[i]);
        std::fprintf(file, "\n");
        if (std::fclose(file) != 0)
            return 1;
    }
    if (stay)
        Sleep(static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)));
    return 0;
}
