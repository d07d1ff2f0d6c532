# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

# Run by CPack just before it packs (CPACK_PRE_BUILD_SCRIPTS): what the installer must know of
# its files before it has unpacked them, written beside the folder CPack packs, where the NSIS
# script includes it. The folder page shows the space needed, a drive without that much free
# is refused before anything is written, and a folder too long for the longest path in it is
# refused too.
file(GLOB_RECURSE files RELATIVE "${CPACK_TEMPORARY_DIRECTORY}" "${CPACK_TEMPORARY_DIRECTORY}/*")
set(kilobytes 0)
set(longest 0)
foreach(file IN LISTS files)
    file(SIZE "${CPACK_TEMPORARY_DIRECTORY}/${file}" size)
    math(EXPR kilobytes "${kilobytes} + (${size} + 1023) / 1024")
    string(LENGTH "${file}" length)
    if(length GREATER longest)
        set(longest ${length})
    endif()
endforeach()
file(WRITE "${CPACK_TEMPORARY_DIRECTORY}.nsh"
    "!define FILES_KB ${kilobytes}\n"
    "!define LONGEST_FILE ${longest}\n")
