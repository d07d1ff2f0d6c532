# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

# The notices of a package for a system without Debian's packages (Windows, the web), read off
# the Debian packages that what it bundles is built with, on the machine that makes it.
set(semafor_debian_doc /usr/share/doc)
set(semafor_common_licenses /usr/share/common-licenses)

# Fails at configure time unless each Debian package named has its copyright file, saying what
# needs them; LGPL-3 and GPL-3 from base-files are always needed, as every such package carries
# Qt.
function(semafor_require_copyrights purpose)
    foreach(package IN LISTS ARGN)
        list(APPEND files "${semafor_debian_doc}/${package}/copyright")
    endforeach()
    foreach(file IN LISTS files ITEMS "${semafor_common_licenses}/LGPL-3"
            "${semafor_common_licenses}/GPL-3")
        if(NOT EXISTS "${file}")
            message(FATAL_ERROR "${file} is missing: ${purpose}")
        endif()
    endforeach()
endfunction()

# Sets `variable` to the installed version of the Debian package `package`.
function(semafor_debian_version variable package)
    execute_process(COMMAND dpkg-query -W -f=\${Version} ${package}
        OUTPUT_VARIABLE version RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "dpkg-query cannot tell the version of ${package}")
    endif()
    set(${variable} "${version}" PARENT_SCOPE)
endfunction()

# Installs semafor's licence, the NOTICES.txt made at `notices`, and what Qt comes under: the
# LGPL-3.0, the GPL-3.0 it builds on, and Debian's copyright file for Qt's source.
function(semafor_install_qt_licences notices)
    install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION . RENAME LICENSE.txt)
    install(FILES "${notices}" DESTINATION .)
    install(FILES "${semafor_common_licenses}/LGPL-3" DESTINATION licenses RENAME LGPL-3.0.txt)
    install(FILES "${semafor_common_licenses}/GPL-3" DESTINATION licenses RENAME GPL-3.0.txt)
    install(FILES "${semafor_debian_doc}/qt6-base-dev/copyright" DESTINATION licenses
        RENAME Qt.txt)
endfunction()
