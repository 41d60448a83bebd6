# cmake -DIN=FILE -DOUT=FILE.cpp -P embed_picture.cmake: the packed title picture as
# the byte array title_picture_packed; a file of any other size stops the build.
file(SIZE ${IN} size)
if(NOT size EQUAL 96000)
  message(FATAL_ERROR "${IN}: ${size} bytes, a packed picture has 96000")
endif()
file(READ ${IN} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT}.part "// Made by the build from the packed title picture; not edited by hand.\n"
  "#include \"title_picture_data.h\"\n\nconst uint8_t title_picture_packed[96000] = {\n${bytes}};\n")
file(RENAME ${OUT}.part ${OUT})
