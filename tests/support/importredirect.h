// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef IMPORTREDIRECT_H
#define IMPORTREDIRECT_H

// Points one module's calls of a function it imports at a stand-in while this lives, by
// rewriting the module's import address table: what Windows answers that module is then the
// test's to say, and nothing else in the process changes.

#include <qt_windows.h>

#include <cstring>
#include <utility>
#include <vector>

class ImportRedirect
{
public:
    ImportRedirect(const wchar_t *module, const char *function, void *standIn)
    {
        auto *base = reinterpret_cast<unsigned char *>(GetModuleHandleW(module));
        if (!base)
            return;
        const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(
                base + reinterpret_cast<const IMAGE_DOS_HEADER *>(base)->e_lfanew);
        const IMAGE_DATA_DIRECTORY &imports =
                nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (auto *library =
                     reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress);
             library->Name; ++library) {
            auto *names = reinterpret_cast<IMAGE_THUNK_DATA *>(base + library->OriginalFirstThunk);
            auto *addresses = reinterpret_cast<void **>(base + library->FirstThunk);
            for (; names->u1.AddressOfData; ++names, ++addresses) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                    continue;
                const auto *byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(
                        base + names->u1.AddressOfData);
                if (std::strcmp(reinterpret_cast<const char *>(byName->Name), function) == 0) {
                    m_patched.emplace_back(addresses, *addresses);
                    write(addresses, standIn);
                }
            }
        }
    }
    ~ImportRedirect()
    {
        for (auto [slot, original] : m_patched)
            write(slot, original);
    }
    ImportRedirect(const ImportRedirect &) = delete;
    ImportRedirect &operator=(const ImportRedirect &) = delete;

    // How many of the module's import slots now call the stand-in: none where the module is
    // not loaded or does not import the function, and the test would prove nothing.
    int redirected() const { return int(m_patched.size()); }

private:
    static void write(void **slot, void *value)
    {
        DWORD protection;
        VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
        *slot = value;
        VirtualProtect(slot, sizeof *slot, protection, &protection);
    }

    std::vector<std::pair<void **, void *>> m_patched;
};

#endif // IMPORTREDIRECT_H
