# The chapters zelb.dat: the game reads its commented source as it stands, so the
# build checks it with zelbtool (every chapter 1..60 there, every counted wall in
# the field and off the ball's start, room to place every object) and copies it.
set(ZELB_CHAPTERS_SOURCE ${CMAKE_SOURCE_DIR}/data/chapters/zelb_dat.txt)
add_custom_command(
  OUTPUT ${ZELB_GAME_DIR}/zelb.dat
  COMMAND $<TARGET_FILE:zelbtool> chapters ${ZELB_CHAPTERS_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E copy ${ZELB_CHAPTERS_SOURCE} ${ZELB_GAME_DIR}/zelb.dat
  DEPENDS zelbtool ${ZELB_CHAPTERS_SOURCE}
  COMMENT "Chapters zelb.dat"
  VERBATIM)
list(APPEND ZELB_DATA_FILES ${ZELB_GAME_DIR}/zelb.dat)
