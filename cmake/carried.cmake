# Carried data: quillex-assetc compiles assets/ into one generated source at build time and
# refuses any asset that breaks its rule, which stops the build.
add_subdirectory(${PROJECT_SOURCE_DIR}/tools ${CMAKE_BINARY_DIR}/tools)

# Globbed so that an asset added later (or removed) re-runs the configure step.
file(GLOB quillex_asset_files CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/assets/*.png ${PROJECT_SOURCE_DIR}/assets/*.txt)
set(quillex_carried_source ${CMAKE_BINARY_DIR}/generated/carried_data.cpp)
set(quillex_carried_stamp ${CMAKE_BINARY_DIR}/generated/carried_data.stamp)
# The stamp is the step's output; the source is rewritten only when its text changes, so touching
# an asset without changing it recompiles nothing, and a build with nothing to do says nothing.
add_custom_command(
  OUTPUT ${quillex_carried_stamp}
  BYPRODUCTS ${quillex_carried_source}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND quillex-assetc ${PROJECT_SOURCE_DIR}/assets ${quillex_carried_source}.new
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${quillex_carried_source}.new
          ${quillex_carried_source}
  COMMAND ${CMAKE_COMMAND} -E remove ${quillex_carried_source}.new
  COMMAND ${CMAKE_COMMAND} -E touch ${quillex_carried_stamp}
  DEPENDS quillex-assetc ${quillex_asset_files}
  COMMENT "Compiling assets/ into the carried data"
  VERBATIM)
add_custom_target(quillex_carried_assets DEPENDS ${quillex_carried_stamp})
add_library(quillex_carried STATIC ${quillex_carried_source})
add_dependencies(quillex_carried quillex_carried_assets)
quillex_publish(quillex_carried carried)

# The carried-data tests run the compiler on broken copies of the assets.
function(quillex_wire_carried_tests)
  if(TARGET test_carried)
    target_compile_definitions(test_carried PRIVATE
      QUILLEX_ASSETC="$<TARGET_FILE:quillex-assetc>")
    target_link_libraries(test_carried PRIVATE quillex_indexed_png)
    add_dependencies(test_carried quillex-assetc)
  endif()
endfunction()
cmake_language(DEFER CALL quillex_wire_carried_tests)
