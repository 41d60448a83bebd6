# The songs and the sound effects: zelb.bgm and zelb.efs are read by the game as
# they are written; the song list is read through zelbtool once so a broken file
# stops the build.
set(sound_bgm_src ${CMAKE_SOURCE_DIR}/data/music/zelb.bgm)
set(sound_efs_src ${CMAKE_SOURCE_DIR}/data/effects/zelb.efs)
add_custom_command(
  OUTPUT ${ZELB_GAME_DIR}/zelb.bgm
  COMMAND $<TARGET_FILE:zelbtool> song ${sound_bgm_src} --list
  COMMAND ${CMAKE_COMMAND} -E copy ${sound_bgm_src} ${ZELB_GAME_DIR}/zelb.bgm
  DEPENDS zelbtool ${sound_bgm_src}
  COMMENT "Songs: zelb.bgm")
add_custom_command(
  OUTPUT ${ZELB_GAME_DIR}/zelb.efs
  COMMAND ${CMAKE_COMMAND} -E copy ${sound_efs_src} ${ZELB_GAME_DIR}/zelb.efs
  DEPENDS ${sound_efs_src}
  COMMENT "Sound effects: zelb.efs")
list(APPEND ZELB_DATA_FILES ${ZELB_GAME_DIR}/zelb.bgm ${ZELB_GAME_DIR}/zelb.efs)
