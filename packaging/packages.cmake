# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

# Included by the top-level CMakeLists.txt, after install.cmake.
# cpack -G DEB: the runtime Depends come from dpkg-shlibdeps, not from a list kept by hand.
set(CPACK_PACKAGE_NAME semafor)
set(CPACK_PACKAGE_VENDOR "The semafor developers")
set(CPACK_PACKAGE_CONTACT "The semafor developers <semafor@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${SEMAFOR_SUMMARY}")
set(CPACK_PACKAGE_DESCRIPTION "${SEMAFOR_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The captions are laid out for Liberation Sans; without it they fall back to a wider font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation2)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# Packages carry the time of the commit they are made from, not the time they are made at: the
# SOURCE_DATE_EPOCH given, or else the commit's time where the source is a git checkout.
set(source_date_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(NOT source_date_epoch AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
    find_package(Git QUIET)
    if(Git_FOUND)
        execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
            WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE source_date_epoch
            OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
endif()
if(source_date_epoch)
    file(WRITE "${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake"
        "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n"
        "    set(ENV{SOURCE_DATE_EPOCH} ${source_date_epoch})\n"
        "endif()\n")
    set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake")
    list(APPEND CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/CommitTime.cmake")
endif()
if(WIN32)
    # A .zip to unpack anywhere, and an installer: per-user or per-machine, with a Start-menu
    # shortcut, an "Apps & features" entry and an uninstaller (packaging/NSIS.template.in).
    set(CPACK_GENERATOR ZIP NSIS)
    set(CPACK_PACKAGE_FILE_NAME "semafor-${PROJECT_VERSION}-win64")
    set(CPACK_PACKAGE_INSTALL_DIRECTORY semafor)
    set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/resources/semafor.ico")
    set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/resources/semafor.ico")
    # What the installer knows of its files before it unpacks them: their size, and the
    # longest path among them (packaging/InstallerFacts.cmake).
    list(APPEND CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/InstallerFacts.cmake")
    list(PREPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}")
elseif(EMSCRIPTEN)
    # The page's folder, to unpack where a web server serves it.
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME "semafor-${PROJECT_VERSION}-web")
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
include(CPack)
