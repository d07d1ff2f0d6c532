# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

# Runs the program where no windowing system can be reached: Qt's explanation, then one line
# of ours naming the cause, status 1, and no abort with a core dump. A wrong option changes
# nothing: which options are Qt's is known only once Qt has opened its platform.
foreach(arguments "" "--bogus")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            --unset=QT_QPA_PLATFORM ${PROGRAM} ${arguments}
        RESULT_VARIABLE status
        OUTPUT_VARIABLE output
        ERROR_VARIABLE errors
        TIMEOUT 30)
    if(NOT status STREQUAL "1")
        message(FATAL_ERROR "semafor ${arguments}: exit status ${status}, expected 1; stderr: ${errors}")
    endif()
    if(NOT errors MATCHES "could not connect to display[^\n]*\n(.*\n)?semafor: cannot open a window: no display is set [^\n]*\n$")
        message(FATAL_ERROR "semafor ${arguments}: expected Qt's explanation and one line about the missing display, got: '${errors}'")
    endif()
endforeach()
