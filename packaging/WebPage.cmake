# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

# The web page: a folder of static files that any web server serves as they are. Its notices
# name the Debian packages that what it carries was built from.
function(semafor_install_web_page qt_source)
    include(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/DebianNotices.cmake)
    semafor_require_copyrights("the web page carries the notices of Debian's Qt, emscripten and \
Liberation packages, which it is made with" qt6-base-dev fonts-liberation emscripten)
    set(SEMAFOR_QT_SOURCE "${qt_source}")
    semafor_debian_version(SEMAFOR_FONT_VERSION fonts-liberation)
    semafor_debian_version(SEMAFOR_EMSCRIPTEN_VERSION emscripten)
    configure_file("${PROJECT_SOURCE_DIR}/packaging/web/NOTICES.txt.in"
        "${PROJECT_BINARY_DIR}/NOTICES.txt" @ONLY)
    semafor_install_qt_licences("${PROJECT_BINARY_DIR}/NOTICES.txt")
    install(FILES "${semafor_debian_doc}/fonts-liberation/copyright" DESTINATION licenses
        RENAME Liberation-fonts.txt)
    install(FILES "${semafor_debian_doc}/emscripten/copyright" DESTINATION licenses
        RENAME emscripten.txt)
    install(FILES "${PROJECT_SOURCE_DIR}/scripts/web-qt" DESTINATION source)

    set(program $<TARGET_FILE_DIR:semafor>)
    install(FILES "${PROJECT_SOURCE_DIR}/packaging/web/index.html"
        "${PROJECT_SOURCE_DIR}/packaging/web/page.js" "${PROJECT_SOURCE_DIR}/packaging/web/page.css"
        "${program}/semafor.js" "${program}/semafor.wasm" "${program}/qtloader.js"
        "${PROJECT_SOURCE_DIR}/resources/semafor.svg" DESTINATION .)
    install(FILES "${PROJECT_SOURCE_DIR}/resources/icons/hicolor/32x32/apps/semafor.png"
        DESTINATION .)
endfunction()
