# Fails when a C++ source of the project includes a path that climbs out of a folder ("..").
# A quoted include is looked up beside the including file first, so "../scan/foo.h" in
# src/platform would reach the scan layer past the include roots that keep the layers apart
# (CMakeLists.txt, quorvane_layer). Run by every build: cmake -DROOT=<source dir> -P this file.
file(GLOB_RECURSE sources
  ${ROOT}/src/*.cpp ${ROOT}/src/*.h ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h
  ${ROOT}/fuzz/*.cpp ${ROOT}/fuzz/*.h ${ROOT}/bench/*.cpp ${ROOT}/bench/*.h
  ${ROOT}/tools/*.cpp ${ROOT}/tools/*.h)
set(climbing)
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\.")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH name ${ROOT} ${source})
    list(APPEND climbing "  ${name}: ${line}")
  endforeach()
endforeach()
if(climbing)
  list(JOIN climbing "\n" text)
  message(FATAL_ERROR "includes that climb out of a folder; include a layer's header by its "
                      "layer's name (\"scan/foo.h\") from a layer that links it:\n${text}")
endif()
