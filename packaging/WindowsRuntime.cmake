# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

# What Qt's windeployqt would put beside a Qt Widgets program, written as install rules for a
# build where that tool cannot run (Qt cross-built from Linux has none): the platform plugin
# and the native style plugin, each in the folder beside the program where Qt looks for its
# kind, and every DLL that the program and those plugins import, directly or through one
# another, found in Qt's and the compiler's folders. Nothing else: the DLLs found in neither
# are Windows' own, on every Windows. Installed stripped (cmake --install --strip, and every
# package), they are shipped without their debug sections and the symbols only a debugger
# reads, as the program is; what they export stays.
set(semafor_windows_runtime_file "${CMAKE_CURRENT_LIST_FILE}")

function(semafor_install_windows_runtime target)
    # Qt 6.7 folded the Vista style into the modern Windows style plugin, which holds the
    # Windows 11 style too.
    set(style Qt6::QModernWindowsStylePlugin)
    if(NOT TARGET ${style})
        set(style Qt6::QWindowsVistaStylePlugin)
    endif()
    set(plugins "")
    foreach(plugin Qt6::QWindowsIntegrationPlugin ${style})
        get_target_property(type ${plugin} QT_PLUGIN_TYPE)
        list(APPEND plugins "${type}=$<TARGET_FILE:${plugin}>")
    endforeach()

    semafor_windows_dll_folders(folders)
    find_program(SEMAFOR_OBJDUMP NAMES x86_64-w64-mingw32-objdump objdump REQUIRED)
    install(CODE "
        include(\"${semafor_windows_runtime_file}\")
        semafor_install_plugins_and_dlls(\"${SEMAFOR_OBJDUMP}\" \"${CMAKE_STRIP}\"
            \"$<TARGET_FILE:${target}>\" \"${plugins}\" \"${folders}\")")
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

# At install time: installs each plugin (TYPE=FILE) into its folder, then follows the import
# tables from the program and the plugins and installs each DLL found in `folders`. Windows
# matches DLL names without regard to case; so does this.
function(semafor_install_plugins_and_dlls objdump strip program plugins folders)
    set(destination "${CMAKE_INSTALL_PREFIX}")
    set(queue "${program}")
    foreach(plugin IN LISTS plugins)
        string(REPLACE "=" ";" plugin "${plugin}")
        list(GET plugin 0 type)
        list(GET plugin 1 file)
        semafor_install_binary("${strip}" "${file}" "${destination}/${type}")
        list(APPEND queue "${file}")
    endforeach()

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
                semafor_install_binary("${strip}" "${path_${name}}" "${destination}")
            endif()
        endforeach()
    endwhile()
endfunction()

function(semafor_install_binary strip file destination)
    file(INSTALL "${file}" DESTINATION "${destination}")
    if(CMAKE_INSTALL_DO_STRIP)
        get_filename_component(name "${file}" NAME)
        execute_process(COMMAND "${strip}" --strip-unneeded "${destination}/${name}"
            RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "cannot strip ${destination}/${name}")
        endif()
    endif()
endfunction()

# The notices that the bundled DLLs are shipped under, beside them: the program's own licence,
# and for Qt, the GCC runtime and winpthreads their licences, their copyright files as Debian
# ships them, and where their source is, with the recipe that built Qt from it. Read off the
# Debian packages this build used; `qt_source` names Qt's source package and version.
function(semafor_install_windows_notices qt_source)
    include(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/DebianNotices.cmake)
    semafor_require_copyrights("the Windows packages carry the notices of Debian's Qt and \
MinGW-w64 packages, which this build is made with"
        qt6-base-dev gcc-mingw-w64-base mingw-w64-x86-64-dev)
    set(SEMAFOR_QT_SOURCE "${qt_source}")
    semafor_debian_version(SEMAFOR_GCC_RUNTIME_VERSION gcc-mingw-w64-x86-64-posix-runtime)
    semafor_debian_version(SEMAFOR_MINGW_VERSION mingw-w64-x86-64-dev)
    configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/NOTICES.txt.in"
        "${PROJECT_BINARY_DIR}/NOTICES.txt" @ONLY NEWLINE_STYLE CRLF)
    semafor_install_qt_licences("${PROJECT_BINARY_DIR}/NOTICES.txt")
    install(FILES "${semafor_debian_doc}/gcc-mingw-w64-base/copyright" DESTINATION licenses
        RENAME GCC-runtime.txt)
    install(FILES "${semafor_debian_doc}/mingw-w64-x86-64-dev/copyright" DESTINATION licenses
        RENAME MinGW-w64-and-winpthreads.txt)
    install(FILES "${PROJECT_SOURCE_DIR}/scripts/windows-qt"
        "${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake" DESTINATION source)
endfunction()
