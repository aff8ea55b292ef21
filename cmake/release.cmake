# The release's five files, written into this build's folder by tools/release.sh: this
# build's Debian package, the Windows zip and the web site from their own presets' build
# folders (built there first, so a clean clone needs nothing else), the source of HEAD,
# and SHA256SUMS over the four.  Not part of the default build; the release preset builds it.
find_program(GIT git REQUIRED)
add_custom_target(release
  COMMAND bash ${PROJECT_SOURCE_DIR}/tools/release.sh ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${PROJECT_VERSION}
          ${CPACK_DEBIAN_FILE_NAME} ${CMAKE_COMMAND} ${CMAKE_CPACK_COMMAND} ${GIT}
  USES_TERMINAL
  VERBATIM)
add_dependencies(release ${programs} debian_files)
