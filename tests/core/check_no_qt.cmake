# Run by CTest: fails when anything of Qt reaches vantor_core.
#   LINK_LIBRARIES, INTERFACE_LINK_LIBRARIES  the target's own link properties
#   PROBE    a program linked against vantor_core only
#   SOURCES  every file of src/core
set(failures "")

foreach(library IN LISTS LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
  if(library MATCHES "[Qq]t[0-9]*::|[Qq]t[56]|^Qt")
    list(APPEND failures "vantor_core links ${library}")
  endif()
endforeach()

execute_process(COMMAND readelf -d ${PROBE} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  list(APPEND failures "readelf -d ${PROBE} failed")
endif()
string(REGEX MATCHALL "\\[libQt[^]]*\\]" qtNeeded "${dynamic}")
if(qtNeeded)
  list(APPEND failures "the probe needs ${qtNeeded}")
endif()

foreach(source IN LISTS SOURCES)
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q|qt)")
  foreach(line IN LISTS includes)
    list(APPEND failures "${source}: ${line}")
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "vantor_core must stay free of Qt:\n  ${text}")
endif()
list(LENGTH SOURCES count)
message(STATUS "vantor_core: no Qt in its link libraries, the probe's dependencies or ${count} sources")
