# A manual page as plain text for Windows: groff's UTF-8 output without the
# terminal's bold and underlining, with CR LF line ends.  A page groff warns
# about is not shipped.
#   cmake -D GROFF=groff -D PAGE=man/bmp2icn.1 -D TEXT=bmp2icn.txt -P render-manual.cmake
execute_process(COMMAND ${GROFF} -man -Tutf8 -P-cbou -ww -rwindows=1 ${PAGE}
                OUTPUT_VARIABLE text ERROR_VARIABLE warnings RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff cannot render ${PAGE} cleanly: ${warnings}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
