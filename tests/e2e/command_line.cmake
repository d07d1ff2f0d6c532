# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

# Runs the program from a terminal with no display to open. With a platform that does not
# exist, only answers given before any window system is touched can succeed: --help and
# --version answer and exit 0. On the offscreen platform, which needs no display, Qt takes its
# own options and a wrong argument left over exits 2 with one line and a hint, before any
# window is made.
#   cmake -DPROGRAM=path -DVERSION=x.y.z [-DEMULATOR=command|argument|...] -P command_line.cmake
string(REPLACE "|" ";" emulator "${EMULATOR}")
set(platform no-such-platform)
# As a desktop session has it; without one Qt says so on the offscreen platform.
set(runtime "${CMAKE_CURRENT_BINARY_DIR}/command_line-runtime")
file(MAKE_DIRECTORY "${runtime}")
file(CHMOD "${runtime}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
function(run_program)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            QT_QPA_PLATFORM=${platform} XDG_RUNTIME_DIR=${runtime} ${emulator} ${PROGRAM} ${ARGN}
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 30)
    set(status "${status}" PARENT_SCOPE)
    set(output "${output}" PARENT_SCOPE)
    set(errors "${errors}" PARENT_SCOPE)
endfunction()

function(expect arguments wanted_status output_regex errors_regex)
    run_program(${arguments})
    if(NOT status STREQUAL wanted_status OR NOT output MATCHES "${output_regex}"
       OR NOT errors MATCHES "${errors_regex}")
        message(FATAL_ERROR "semafor ${arguments}: status ${status}, expected ${wanted_status}\n"
            "stdout: '${output}'\nstderr: '${errors}'")
    endif()
endfunction()

string(REPLACE "." "\\." version "${VERSION}")
# Help lists ours, and points to Qt's own, which QApplication would take.
# On Windows, also as its own programs are asked: "/?" and "-?".
set(helps --help -h --help-all)
if(PROGRAM MATCHES "\\.exe$")
    list(APPEND helps /? -?)
endif()
foreach(help IN LISTS helps)
    expect(${help} 0 "^Usage: semafor \\[options\\]\n.*--version.*Qt's own options" "^$")
endforeach()
foreach(version_option --version -v)
    expect(${version_option} 0 "^semafor ${version}\n$" "^$")
endforeach()
# Qt's options are accepted, in Qt's single-dash form too, before the answer.
expect("-reverse;-platform;offscreen;--version" 0 "^semafor ${version}\n$" "^$")

set(platform offscreen)
set(hint "\nTry 'semafor --help' for more information\\.\n$")
expect(--bogus 2 "^$" "^semafor: Unknown option 'bogus'\\.${hint}")
expect(-x 2 "^$" "^semafor: Unknown option 'x'\\.${hint}")
expect(extra 2 "^$" "^semafor: Unexpected argument 'extra'\\.${hint}")
expect("-reverse;extra" 2 "^$" "^semafor: Unexpected argument 'extra'\\.${hint}")
expect("--qwindowtitle;x;--bogus" 2 "^$" "^semafor: Unknown option 'bogus'\\.${hint}")
