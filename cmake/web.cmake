# The browser build (Emscripten): the show and the small PC on the virtual clock, under the web
# host, as one self-contained page. WebAssembly SIMD: -DCMAKE_CXX_FLAGS=-msimd128.

file(GLOB quillex_web_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/web/*.cpp)
add_executable(quillex_web ${quillex_web_sources})
quillex_publish(quillex_web web)
target_link_libraries(quillex_web PRIVATE quillex_stage quillex_monitor)
set_target_properties(quillex_web PROPERTIES OUTPUT_NAME quillex SUFFIX .html)
set(quillex_web_shell ${PROJECT_SOURCE_DIR}/web/shell.html)
set(quillex_web_script ${PROJECT_SOURCE_DIR}/web/page.js)
target_link_options(quillex_web PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=16384 -sSINGLE_FILE=1 -sMINIFY_HTML=0 -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=ccall -sINITIAL_MEMORY=16MB
  --shell-file ${quillex_web_shell} --post-js ${quillex_web_script})
set_property(TARGET quillex_web APPEND PROPERTY LINK_DEPENDS
  ${quillex_web_shell} ${quillex_web_script})
