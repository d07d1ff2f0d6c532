# Runs the program from a terminal with no display to open, and with a platform that does not
# exist, so that only answers given before any window system is touched can succeed:
# --help and --version answer and exit 0, a wrong argument exits 2 with one line and a hint.
#   cmake -DPROGRAM=path -DVERSION=x.y.z [-DEMULATOR=command|argument|...] -P command_line.cmake
string(REPLACE "|" ";" emulator "${EMULATOR}")
function(run_program)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            QT_QPA_PLATFORM=no-such-platform ${emulator} ${PROGRAM} ${ARGN}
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
# Help lists ours and Qt's own options, which QApplication would take.
foreach(help --help -h --help-all)
    expect(${help} 0 "^Usage: semafor \\[options\\]\n.*--version.*--platform.*--display" "^$")
endforeach()
foreach(version_option --version -v)
    expect(${version_option} 0 "^semafor ${version}\n$" "^$")
endforeach()
# Qt's options are accepted, in Qt's single-dash form too, before the answer.
expect("-reverse;-platform;offscreen;--version" 0 "^semafor ${version}\n$" "^$")

set(hint "\nTry 'semafor --help' for more information\\.\n$")
expect(--bogus 2 "^$" "^semafor: Unknown option 'bogus'\\.${hint}")
expect(-x 2 "^$" "^semafor: Unknown option 'x'\\.${hint}")
expect(extra 2 "^$" "^semafor: Unexpected argument 'extra'\\.${hint}")
expect("-platform" 2 "^$" "^semafor: Missing value after '-platform'\\.${hint}")
