# Runs the program where no windowing system can be reached: one clear line, status 1,
# and no abort with a core dump.
execute_process(
    COMMAND env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ${PROGRAM}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    TIMEOUT 30)
if(NOT status STREQUAL "1")
    message(FATAL_ERROR "exit status ${status}, expected 1; stderr: ${errors}")
endif()
if(NOT errors MATCHES "^semafor: cannot open a window: no display is reachable[^\n]*\n$")
    message(FATAL_ERROR "expected one line about the missing display, got: '${errors}'")
endif()
