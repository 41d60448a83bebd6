# The glyph file zelb.fnt, built from its text art by zelbtool.
set(ZELB_FONT_SOURCE ${CMAKE_SOURCE_DIR}/data/font/zelb_font.txt)
add_custom_command(
  OUTPUT ${ZELB_GAME_DIR}/zelb.fnt
  COMMAND $<TARGET_FILE:zelbtool> font ${ZELB_FONT_SOURCE} ${ZELB_GAME_DIR}/zelb.fnt
  DEPENDS zelbtool ${ZELB_FONT_SOURCE}
  COMMENT "Glyph file zelb.fnt"
  VERBATIM)
list(APPEND ZELB_DATA_FILES ${ZELB_GAME_DIR}/zelb.fnt)
