# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

# The floors of src/ reach only downward, and each platform's code stays in its own backend:
# the linker cannot see a header included across a floor, nor a branch for a platform in code
# that every build shares. Each folder is one target, so a file's folder says what it may
# include: platform/ the layer (semafor_platform), platform/windowing/ the floor both backends
# build on (semafor_windowing), platform/desktop/ and platform/web/ the backends
# (semafor_desktop, semafor_web). Run as: cmake -DSOURCE_DIR=<src> -P layers.cmake
set(platform_branch "Q_OS_[A-Z]+|QT_CONFIG\\(|__EMSCRIPTEN__|_WIN32|__linux__|__APPLE__")
set(backend_include "#include \"platform/(desktop|web)/")
set(windowing_include "#include \"platform/windowing/")
set(rules
    # files                                      what they must not contain
    "semafor.*|${backend_include}|${windowing_include}|${platform_branch}"
    "platform/*.*|${backend_include}|${windowing_include}|#include \"semafor.h\"|${platform_branch}"
    "platform/windowing/*.*|${backend_include}|#include \"semafor.h\"|Q_OS_WASM|__EMSCRIPTEN__"
    "platform/desktop/*.*|#include \"platform/web/|#include \"semafor.h\"|Q_OS_WASM|__EMSCRIPTEN__"
    "platform/web/*.*|#include \"platform/desktop/|#include \"semafor.h\""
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
# And the rules hold only where each target's sources are in its own folder, as
# src/CMakeLists.txt lists them.
set(folders "=semafor_program" "platform=semafor_platform" "platform/windowing=semafor_windowing"
    "platform/desktop=semafor_desktop" "platform/web=semafor_web")
file(READ "${SOURCE_DIR}/CMakeLists.txt" listing)
string(REGEX MATCHALL "qt_add_library\\(semafor_[a-z]+[^)]*\\)" libraries "${listing}")
foreach(library IN LISTS libraries)
    string(REGEX REPLACE "[ \n]+" ";" words "${library}")
    list(GET words 0 target)
    string(REPLACE "qt_add_library(" "" target "${target}")
    list(FILTER words INCLUDE REGEX "\\.(h|cpp|ui)\\)?$")
    foreach(file IN LISTS words)
        string(REPLACE ")" "" file "${file}")
        get_filename_component(folder "${file}" DIRECTORY)
        # list(FIND), not IN_LIST: a script runs under CMake's oldest policies.
        list(FIND folders "${folder}=${target}" found)
        if(found EQUAL -1)
            string(APPEND faults "  src/${file}: in ${target}, in the folder of another target\n")
        endif()
    endforeach()
endforeach()
if(faults)
    message(FATAL_ERROR "code that crosses its floor or names a platform outside its backend:\n"
        "${faults}")
endif()
