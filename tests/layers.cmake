# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

# The floors of src/ reach only downward, and each platform's code stays in its own backend:
# the linker cannot see a header included across a floor, nor a branch for a platform in code
# that every build shares. Run as: cmake -DSOURCE_DIR=<src> -P layers.cmake
set(platform_branch "Q_OS_[A-Z]+|QT_CONFIG\\(|__EMSCRIPTEN__|_WIN32|__linux__|__APPLE__")
set(backend_include "#include \"platform/(desktop|web)/")
set(rules
    # files                                      what they must not contain
    "semafor.*|${backend_include}|${platform_branch}"
    "platform/*.*|${backend_include}|#include \"semafor.h\"|${platform_branch}"
    "platform/desktop/*.*|#include \"platform/web/|#include \"semafor.h\"|Q_OS_WASM|__EMSCRIPTEN__"
    "main.cpp|Q_OS_WASM|__EMSCRIPTEN__"
)
set(faults "")
foreach(rule IN LISTS rules)
    string(REPLACE "|" ";" parts "${rule}")
    list(POP_FRONT parts pattern)
    list(JOIN parts "|" forbidden)
    file(GLOB files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${pattern}")
    foreach(file IN LISTS files)
        file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "${forbidden}")
        foreach(line IN LISTS lines)
            string(APPEND faults "  src/${file}: ${line}\n")
        endforeach()
    endforeach()
endforeach()
if(faults)
    message(FATAL_ERROR "code that crosses its floor or names a platform outside its backend:\n"
        "${faults}")
endif()
