# The browser build (Emscripten): the show and the small PC on the virtual clock, under the web
# host, as one self-contained page. WebAssembly SIMD: -DCMAKE_CXX_FLAGS=-msimd128.
# The page's script is written in parts by concern (web/page/); they are joined here, in this
# order, into one script with one scope.

if(QUILLEX_WEB_JOIN)
  # cmake -DQUILLEX_WEB_JOIN=OUT -DPARTS=a.js;b.js -P web.cmake
  set(joined "// The page around the show (joined from web/page/).\n(() => {\n'use strict';\n")
  foreach(part IN LISTS PARTS)
    file(READ ${part} text)
    string(APPEND joined "${text}")
  endforeach()
  string(APPEND joined "})();\n")
  file(WRITE ${QUILLEX_WEB_JOIN} "${joined}")
  return()
endif()

file(GLOB quillex_web_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/web/*.cpp)
add_executable(quillex_web ${quillex_web_sources})
quillex_publish(quillex_web web)
target_link_libraries(quillex_web PRIVATE quillex_stage quillex_monitor)
set_target_properties(quillex_web PROPERTIES OUTPUT_NAME quillex SUFFIX .html)
set(quillex_web_shell ${PROJECT_SOURCE_DIR}/web/shell.html)
set(quillex_web_parts start picture wait checkpoints api png controls run)
list(TRANSFORM quillex_web_parts PREPEND ${PROJECT_SOURCE_DIR}/web/page/)
list(TRANSFORM quillex_web_parts APPEND .js)
set(quillex_web_script ${CMAKE_CURRENT_BINARY_DIR}/page.js)
add_custom_command(OUTPUT ${quillex_web_script}
  COMMAND ${CMAKE_COMMAND} -DQUILLEX_WEB_JOIN=${quillex_web_script}
          "-DPARTS=${quillex_web_parts}" -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${quillex_web_parts} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Joining the page's script" VERBATIM)
add_custom_target(quillex_web_script DEPENDS ${quillex_web_script})
add_dependencies(quillex_web quillex_web_script)
target_link_options(quillex_web PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=16384 -sSINGLE_FILE=1 -sMINIFY_HTML=0 -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString -sINITIAL_MEMORY=16MB
  --shell-file ${quillex_web_shell} --post-js ${quillex_web_script})
set_property(TARGET quillex_web APPEND PROPERTY LINK_DEPENDS
  ${quillex_web_shell} ${quillex_web_script})
