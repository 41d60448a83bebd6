# The text layer's character generator zelb.cg, made from Debian's unifont package
# (the Japanese glyphs first), and the panic text zelb.pnc in Shift-JIS with CR LF.
set(ZELB_UNIFONT_DIR /usr/share/unifont CACHE PATH "Folder of unifont.hex and unifont_jp.hex")
set(ZELB_UNIFONT_FILES ${ZELB_UNIFONT_DIR}/unifont_jp.hex ${ZELB_UNIFONT_DIR}/unifont.hex)
foreach(hex ${ZELB_UNIFONT_FILES})
  if(NOT EXISTS ${hex})
    message(FATAL_ERROR "${hex} is missing: install Debian's unifont package (apt-get install unifont)")
  endif()
endforeach()
add_custom_command(
  OUTPUT ${ZELB_GAME_DIR}/zelb.cg
  COMMAND $<TARGET_FILE:zelbtool> chargen ${ZELB_UNIFONT_FILES} ${ZELB_GAME_DIR}/zelb.cg
  DEPENDS zelbtool ${ZELB_UNIFONT_FILES}
  COMMENT "Character generator zelb.cg from unifont"
  VERBATIM)
list(APPEND ZELB_DATA_FILES ${ZELB_GAME_DIR}/zelb.cg)

set(ZELB_PANIC_SOURCE ${CMAKE_SOURCE_DIR}/data/panic/zelb_pnc.txt)
add_custom_command(
  OUTPUT ${ZELB_GAME_DIR}/zelb.pnc
  COMMAND $<TARGET_FILE:zelbtool> sjis ${ZELB_PANIC_SOURCE} ${ZELB_GAME_DIR}/zelb.pnc
  DEPENDS zelbtool ${ZELB_PANIC_SOURCE}
  COMMENT "Panic text zelb.pnc"
  VERBATIM)
list(APPEND ZELB_DATA_FILES ${ZELB_GAME_DIR}/zelb.pnc)
