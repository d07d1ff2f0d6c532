# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

# Included by the top-level CMakeLists.txt: paths are the project's.

# The folders an install makes are 0755 whatever the umask of whoever builds: an ordinary user's
# on Debian is 002, and a package's folders are not for its group to write, nor do two builds
# of one commit differ by who made them.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(EMSCRIPTEN)
    include(${CMAKE_CURRENT_LIST_DIR}/WebPage.cmake)
    set(SEMAFOR_QT_SOURCE "" CACHE STRING
        "The source package and version that Qt for the web was built from, for the notices")
    if(NOT SEMAFOR_QT_SOURCE)
        message(FATAL_ERROR "SEMAFOR_QT_SOURCE is not set: scripts/web-qt --source names it")
    endif()
    semafor_install_web_page("${SEMAFOR_QT_SOURCE}")
    return()
endif()
if(WIN32)
    # Windows programs keep their DLLs and plugins beside them, in one folder.
    install(TARGETS semafor RUNTIME DESTINATION .)
elseif(APPLE)
    install(TARGETS semafor BUNDLE DESTINATION .)
else()
    install(TARGETS semafor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(WIN32 AND CMAKE_CROSSCOMPILING)
    include(${CMAKE_CURRENT_LIST_DIR}/WindowsRuntime.cmake)
    semafor_install_windows_runtime(semafor)
    set(SEMAFOR_QT_SOURCE "" CACHE STRING
        "The source package and version that Qt for Windows was built from, for the notices")
    if(NOT SEMAFOR_QT_SOURCE)
        message(FATAL_ERROR "SEMAFOR_QT_SOURCE is not set: scripts/windows-qt --source names it")
    endif()
    semafor_install_windows_notices("${SEMAFOR_QT_SOURCE}")
elseif(WIN32 OR APPLE)
    # Windows and macOS have no system Qt: the installed tree carries its own.
    # Qt 6.5 renamed the keyword that names the generated script.
    if(Qt6_VERSION VERSION_GREATER_EQUAL 6.5)
        qt_generate_deploy_app_script(TARGET semafor OUTPUT_SCRIPT deploy_script)
    else()
        qt_generate_deploy_app_script(TARGET semafor FILENAME_VARIABLE deploy_script)
    endif()
    install(SCRIPT "${deploy_script}")
else()
    # What freedesktop.org desktops (Linux, the BSDs) look for to list the program in a menu.
    install(FILES resources/${SEMAFOR_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    configure_file(resources/${SEMAFOR_APP_ID}.metainfo.xml.in
        ${SEMAFOR_APP_ID}.metainfo.xml @ONLY)
    install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${SEMAFOR_APP_ID}.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(DIRECTORY resources/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
        FILES_MATCHING PATTERN "*.png")
    install(FILES resources/semafor.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    # The manual page and the changelog, compressed as Debian's policy has them, with no time
    # in the gzip header, so that the package comes out the same each time.
    configure_file(resources/semafor.1.in semafor.1 @ONLY)
    configure_file(packaging/debian/changelog changelog COPYONLY)
    find_program(SEMAFOR_GZIP gzip)
    if(SEMAFOR_GZIP)
        add_custom_command(OUTPUT semafor.1.gz changelog.gz
            COMMAND ${SEMAFOR_GZIP} -9 -n -k -f semafor.1 changelog
            DEPENDS "${PROJECT_BINARY_DIR}/semafor.1" "${PROJECT_BINARY_DIR}/changelog"
            WORKING_DIRECTORY "${PROJECT_BINARY_DIR}" VERBATIM)
        add_custom_target(compressed_documents ALL DEPENDS semafor.1.gz changelog.gz)
        set(suffix .gz)
    endif()
    install(FILES "${PROJECT_BINARY_DIR}/semafor.1${suffix}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES "${PROJECT_BINARY_DIR}/changelog${suffix}" DESTINATION ${CMAKE_INSTALL_DOCDIR})
    # The copyright and licence, in Debian's machine-readable form.
    install(FILES packaging/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
