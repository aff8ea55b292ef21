# The Debian package, a .deb made by CPack: the four programs in /usr/bin, their manual
# pages compressed in /usr/share/man/man1, and in /usr/share/doc/startup-graphics/ the
# README, the formats document, the copyright file and the changelog.  Included
# only when DEBIAN_PACKAGE is on (the release preset).
#
# What only the package holds is the install component `debian`, which a plain
# `cmake --install` leaves out; the package takes it with the programs, in place of the
# uncompressed manual pages a plain install puts into share/man.
set(_debian_dir ${CMAKE_BINARY_DIR}/debian)
set(_doc_dir share/doc/startup-graphics)
find_program(GZIP gzip REQUIRED)

# Manual pages and changelogs are compressed as Debian wants them: at the highest level
# and without the file's name and time, so the same page gives the same bytes.
set(_compressed)
foreach(page IN LISTS programs)
  set(_gz ${_debian_dir}/man1/${page}.1.gz)
  add_custom_command(OUTPUT ${_gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_debian_dir}/man1
    COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/man/${page}.1 > ${_gz}
    DEPENDS ${PROJECT_SOURCE_DIR}/man/${page}.1
    VERBATIM)
  list(APPEND _compressed ${_gz})
endforeach()

# The copyright file in Debian's machine-readable form, from LICENSE: its copyright
# line as the holder, the rest as the licence's text (a blank line becomes " .").
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE _licence)
set(_holder)
set(_text)
foreach(line IN LISTS _licence)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(_holder ${CMAKE_MATCH_1})
  elseif(_holder)
    if(line STREQUAL "")
      string(APPEND _text "\n .")
    else()
      string(APPEND _text "\n ${line}")
    endif()
  endif()
endforeach()
if(NOT _holder)
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEAR HOLDER\" for the Debian copyright file")
endif()
string(REGEX REPLACE "^\n \\.\n" "\n" _text "${_text}")
file(WRITE ${_debian_dir}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: startup-graphics

Files: *
Copyright: ${_holder}
License: Expat${_text}
")

# The package's changelog (changelog.gz, as the package is made here from its own
# source) names the release and its date, both from CHANGELOG.md's heading
# for this version (such as "## 1.1 - 2026-12-25"); what changed is told there.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "startup graphics converters authors <authors@startup-graphics.example.org>")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md _release REGEX "^## ${PROJECT_VERSION} - ")
if(NOT _release MATCHES "^## ${PROJECT_VERSION} - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
  message(FATAL_ERROR "CHANGELOG.md has no heading \"## ${PROJECT_VERSION} - YYYY-MM-DD\" for this version")
endif()
execute_process(COMMAND date -R -u -d "${CMAKE_MATCH_1} 00:00"
  OUTPUT_VARIABLE _date OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(WRITE ${_debian_dir}/changelog
"startup-graphics (${PROJECT_VERSION}) unstable; urgency=medium

  * Release ${PROJECT_VERSION}; CHANGELOG.md in the source tells what it adds and changes.

 -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${_date}
")
add_custom_command(OUTPUT ${_debian_dir}/changelog.gz
  COMMAND ${GZIP} -9nc ${_debian_dir}/changelog > ${_debian_dir}/changelog.gz
  DEPENDS ${_debian_dir}/changelog
  VERBATIM)
add_custom_target(debian_files ALL DEPENDS ${_compressed} ${_debian_dir}/changelog.gz)

install(FILES ${_compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES README.md docs/formats.md ${_debian_dir}/copyright ${_debian_dir}/changelog.gz
        DESTINATION ${_doc_dir} COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME startup-graphics)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};programs;/"
                                 "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")
set(CPACK_STRIP_FILES ON)
execute_process(COMMAND dpkg --print-architecture
  OUTPUT_VARIABLE _architecture OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_DEBIAN_FILE_NAME ${CPACK_PACKAGE_NAME}_${PROJECT_VERSION}_${_architecture}.deb)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are what dpkg-shlibdeps finds the programs need: the C library and zlib.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converters of pictures into a host's start-up graphics files")
# CPack puts the summary first and indents the lines below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"bmp2icn turns a BMP icon sheet into the host's system-icon and boot-icon
files, bmp2lgo a BMP picture into its logo file; icn2bmp and lgo2bmp draw
those files back as BMP pictures to check or to edit. Messages are Japanese,
in UTF-8 on a terminal and in Shift-JIS through a pipe.")
include(CPack)
