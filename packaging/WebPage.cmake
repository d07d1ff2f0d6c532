# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

# The web page: a folder of static files that any web server serves as they are. Its notices
# name the Debian packages that what it carries was built from.
function(semafor_install_web_page qt_source)
    set(doc /usr/share/doc)
    set(licenses /usr/share/common-licenses)
    foreach(file "${doc}/qt6-base-dev/copyright" "${doc}/fonts-liberation/copyright"
            "${doc}/emscripten/copyright" "${licenses}/LGPL-3" "${licenses}/GPL-3")
        if(NOT EXISTS "${file}")
            message(FATAL_ERROR "${file} is missing: the web page carries the notices of "
                "Debian's Qt, emscripten and Liberation packages, which it is made with")
        endif()
    endforeach()
    foreach(package fonts-liberation emscripten)
        execute_process(COMMAND dpkg-query -W -f=\${Version} ${package}
            OUTPUT_VARIABLE version_${package} RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "dpkg-query cannot tell the version of ${package}")
        endif()
    endforeach()
    set(SEMAFOR_QT_SOURCE "${qt_source}")
    set(SEMAFOR_FONT_VERSION "${version_fonts-liberation}")
    set(SEMAFOR_EMSCRIPTEN_VERSION "${version_emscripten}")
    configure_file("${PROJECT_SOURCE_DIR}/packaging/web/NOTICES.txt.in"
        "${PROJECT_BINARY_DIR}/NOTICES.txt" @ONLY)

    set(program $<TARGET_FILE_DIR:semafor>)
    install(FILES "${PROJECT_SOURCE_DIR}/packaging/web/index.html" "${program}/semafor.js"
        "${program}/semafor.wasm" "${program}/qtloader.js" "${PROJECT_SOURCE_DIR}/resources/semafor.svg"
        DESTINATION .)
    install(FILES "${PROJECT_SOURCE_DIR}/resources/icons/hicolor/32x32/apps/semafor.png"
        DESTINATION .)
    install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION . RENAME LICENSE.txt)
    install(FILES "${PROJECT_BINARY_DIR}/NOTICES.txt" DESTINATION .)
    install(FILES "${licenses}/LGPL-3" DESTINATION licenses RENAME LGPL-3.0.txt)
    install(FILES "${licenses}/GPL-3" DESTINATION licenses RENAME GPL-3.0.txt)
    install(FILES "${doc}/qt6-base-dev/copyright" DESTINATION licenses RENAME Qt.txt)
    install(FILES "${doc}/fonts-liberation/copyright" DESTINATION licenses
        RENAME Liberation-fonts.txt)
    install(FILES "${doc}/emscripten/copyright" DESTINATION licenses RENAME emscripten.txt)
    install(FILES "${PROJECT_SOURCE_DIR}/scripts/web-qt" DESTINATION source)
endfunction()
