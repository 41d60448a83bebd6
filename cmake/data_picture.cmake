# The title picture: its shape list drawn to an 8-colour PNG, packed by zelbtool and
# compiled into zelbpic, which reads no file.
set(ZELB_PICTURE_SOURCE ${CMAKE_SOURCE_DIR}/data/picture/title_picture.txt)
set(ZELB_PICTURE_DIR ${CMAKE_BINARY_DIR}/picture)
file(MAKE_DIRECTORY ${ZELB_PICTURE_DIR})
add_custom_command(
  OUTPUT ${ZELB_PICTURE_DIR}/title_picture.png
  COMMAND $<TARGET_FILE:zelbtool> picture ${ZELB_PICTURE_SOURCE} ${ZELB_PICTURE_DIR}/title_picture.png
  DEPENDS zelbtool ${ZELB_PICTURE_SOURCE}
  COMMENT "Title picture from its shapes"
  VERBATIM)
add_custom_command(
  OUTPUT ${ZELB_PICTURE_DIR}/title_picture.zpic
  COMMAND $<TARGET_FILE:zelbtool> pack ${ZELB_PICTURE_DIR}/title_picture.png ${ZELB_PICTURE_DIR}/title_picture.zpic
  DEPENDS zelbtool ${ZELB_PICTURE_DIR}/title_picture.png
  COMMENT "Packed title picture"
  VERBATIM)
add_custom_command(
  OUTPUT ${ZELB_PICTURE_DIR}/title_picture_data.cpp
  COMMAND ${CMAKE_COMMAND} -DIN=${ZELB_PICTURE_DIR}/title_picture.zpic
          -DOUT=${ZELB_PICTURE_DIR}/title_picture_data.cpp -P ${CMAKE_SOURCE_DIR}/cmake/embed_picture.cmake
  DEPENDS ${ZELB_PICTURE_DIR}/title_picture.zpic ${CMAKE_SOURCE_DIR}/cmake/embed_picture.cmake
  COMMENT "Title picture into zelbpic"
  VERBATIM)
# The PNG alone, for what reads it without zelbpic (the pack harness's seed). zelbpic
# waits for it, so that no two targets run its command at once.
add_custom_target(title_picture_png DEPENDS ${ZELB_PICTURE_DIR}/title_picture.png)
if(TARGET zelbpic)
  add_dependencies(zelbpic title_picture_png)
  target_sources(zelbpic PRIVATE ${ZELB_PICTURE_DIR}/title_picture_data.cpp)
  target_include_directories(zelbpic PRIVATE ${CMAKE_SOURCE_DIR}/src/viewer)
endif()
# The packed picture is built by zelbpic's own target alone: listing it among the data
# files too would let two targets run its commands at once in a parallel build.
