# The Windows release, a zip made by CPack: the four programs at its top, a readme for
# the people who use them (README.txt, from docs/windows-readme.txt with Windows line
# ends) and the licence beside them, and the manual pages as plain text in manuals/,
# rendered with groff when the programs are built.
find_program(GROFF groff)
if(NOT GROFF)
  message(FATAL_ERROR "groff renders the manual pages for the Windows zip (Debian package groff-base)")
endif()

set(_manuals)
foreach(page IN LISTS programs)
  set(_text ${CMAKE_BINARY_DIR}/manuals/${page}.txt)
  add_custom_command(OUTPUT ${_text}
    COMMAND ${CMAKE_COMMAND} -D GROFF=${GROFF} -D PAGE=${PROJECT_SOURCE_DIR}/man/${page}.1 -D TEXT=${_text}
            -P ${PROJECT_SOURCE_DIR}/cmake/render-manual.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/man/${page}.1 ${PROJECT_SOURCE_DIR}/cmake/render-manual.cmake
    VERBATIM)
  list(APPEND _manuals ${_text})
endforeach()
add_custom_target(manuals ALL DEPENDS ${_manuals})

install(TARGETS ${programs} RUNTIME DESTINATION .)
configure_file(${PROJECT_SOURCE_DIR}/docs/windows-readme.txt ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/README.txt LICENSE DESTINATION .)
install(FILES ${_manuals} DESTINATION manuals)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME startup-graphics-${PROJECT_VERSION}-windows-x64)
set(CPACK_STRIP_FILES ON)
include(CPack)
