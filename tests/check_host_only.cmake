# Fails when a file outside the hosts (src/host, src/web) includes SDL or libpng. The include directories already
# keep the subsystems apart; these two libraries are also reachable from the system's own
# include path (<SDL2/SDL.h>, <png.h>), which no include directory can hide.
file(GLOB_RECURSE sources ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
list(FILTER sources EXCLUDE REGEX "/src/(host|web)/")
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL|png\\.h)")
  if(lines)
    string(APPEND found "${source}: ${lines}\n")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "only a host may include SDL or libpng:\n${found}")
endif()
