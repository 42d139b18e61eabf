# The browser build takes the carried data a native build generated, since the asset compiler
# runs on the build machine: QUILLEX_NATIVE_BUILD names that build directory.
set(QUILLEX_NATIVE_BUILD "${PROJECT_SOURCE_DIR}/build-native" CACHE PATH
  "Native build directory whose generated carried data the browser build uses")
set(quillex_carried_source ${QUILLEX_NATIVE_BUILD}/generated/carried_data.cpp)
if(NOT EXISTS ${quillex_carried_source})
  message(FATAL_ERROR "no carried data at ${quillex_carried_source}: build the native "
    "quillex-assetc first (scripts/build-web does)")
endif()
add_library(quillex_carried STATIC ${quillex_carried_source})
quillex_publish(quillex_carried carried)
