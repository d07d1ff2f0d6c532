# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

# Run by CPack just before it packs (CPACK_PRE_BUILD_SCRIPTS): every file and folder it is about
# to pack takes the time SOURCE_DATE_EPOCH names, the commit's, so that the packages carry no
# time of the build and come out the same each time they are made.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    find_program(touch touch)
    if(NOT touch)
        message(FATAL_ERROR "SOURCE_DATE_EPOCH is set, but there is no touch to give files its time")
    endif()
    file(GLOB_RECURSE paths LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
    execute_process(COMMAND "${touch}" -h -d "@$ENV{SOURCE_DATE_EPOCH}"
        "${CPACK_TEMPORARY_DIRECTORY}" ${paths} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "cannot give the packaged files the commit's time")
    endif()
endif()
