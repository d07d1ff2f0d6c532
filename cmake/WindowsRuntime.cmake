# What Qt's windeployqt would put beside a Qt Widgets program, written as install rules for a
# build where that tool cannot run (Qt 6.4 cross-built from Linux has none): the platform
# plugin and the native style plugin, each in the folder beside the program where Qt looks
# for its kind, and every DLL that the program and those plugins import, directly or through
# one another, found in Qt's and the compiler's folders. Nothing else: the DLLs found in
# neither are Windows' own, on every Windows.
set(semafor_windows_runtime_file "${CMAKE_CURRENT_LIST_FILE}")

function(semafor_install_windows_runtime target)
    set(binaries "$<TARGET_FILE:${target}>")
    # Qt 6.7 folded the Vista style into the modern Windows style plugin, which holds the
    # Windows 11 style too.
    set(style Qt6::QModernWindowsStylePlugin)
    if(NOT TARGET ${style})
        set(style Qt6::QWindowsVistaStylePlugin)
    endif()
    foreach(plugin Qt6::QWindowsIntegrationPlugin ${style})
        get_target_property(type ${plugin} QT_PLUGIN_TYPE)
        install(FILES "$<TARGET_FILE:${plugin}>" DESTINATION ${type})
        list(APPEND binaries "$<TARGET_FILE:${plugin}>")
    endforeach()

    semafor_windows_dll_folders(folders)
    find_program(SEMAFOR_OBJDUMP NAMES x86_64-w64-mingw32-objdump objdump REQUIRED)
    install(CODE "
        include(\"${semafor_windows_runtime_file}\")
        semafor_copy_imported_dlls(\"${SEMAFOR_OBJDUMP}\" \"${binaries}\" \"${folders}\"
            \"\${CMAKE_INSTALL_PREFIX}\")")
endfunction()

# Where the DLLs of a program built here are: Qt's, and the compiler's runtime (libstdc++,
# libgcc, winpthreads) beside its libraries.
function(semafor_windows_dll_folders out)
    set(folders "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
    foreach(dll libstdc++-6.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
            OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
        get_filename_component(folder "${found}" DIRECTORY)
        get_filename_component(folder "${folder}" REALPATH)
        list(APPEND folders "${folder}")
    endforeach()
    list(REMOVE_DUPLICATES folders)
    set(${out} "${folders}" PARENT_SCOPE)
endfunction()

# At install time: follows the import tables from `binaries` and copies each DLL found in
# `folders` into `destination`. Windows matches DLL names without regard to case; so does this.
function(semafor_copy_imported_dlls objdump binaries folders destination)
    foreach(folder IN LISTS folders)
        file(GLOB dlls "${folder}/*.dll")
        foreach(dll IN LISTS dlls)
            get_filename_component(name "${dll}" NAME)
            string(TOLOWER "${name}" name)
            if(NOT DEFINED path_${name})
                set(path_${name} "${dll}")
            endif()
        endforeach()
    endforeach()
    set(queue ${binaries})
    set(copied "")
    while(queue)
        list(POP_FRONT queue binary)
        execute_process(COMMAND "${objdump}" -p "${binary}" OUTPUT_VARIABLE headers
            RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "cannot read the imports of ${binary}")
        endif()
        string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${headers}")
        foreach(import IN LISTS imports)
            string(REPLACE "DLL Name: " "" name "${import}")
            string(TOLOWER "${name}" name)
            # list(FIND), not IN_LIST: install scripts run under CMake's oldest policies.
            list(FIND copied "${name}" at)
            if(DEFINED path_${name} AND at EQUAL -1)
                list(APPEND copied ${name})
                list(APPEND queue "${path_${name}}")
                file(INSTALL "${path_${name}}" DESTINATION "${destination}")
            endif()
        endforeach()
    endwhile()
endfunction()
