# Writes the dynamic list of what a module takes from the program that loads it: the
# module's undefined symbols that carry no library version (those of the program).
# cmake -DNM=... -DMODULE=... -DOUT=... -P module_exports.cmake
execute_process(COMMAND ${NM} -D --undefined-only ${MODULE} OUTPUT_VARIABLE listing
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not list ${MODULE}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(text "{\n")
foreach(line ${lines})
  string(STRIP "${line}" line)
  if(line MATCHES "^U ([^ @]+)$")
    string(APPEND text "  ${CMAKE_MATCH_1};\n")
  endif()
endforeach()
string(APPEND text "};\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT "${old}" STREQUAL "${text}")
  file(WRITE ${OUT} "${text}")
endif()
