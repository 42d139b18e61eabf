# Placeholder until the asset compiler lands: zeroed carried data.
add_subdirectory(${PROJECT_SOURCE_DIR}/tools ${CMAKE_BINARY_DIR}/tools)
add_library(quillex_carried STATIC src/carried/placeholder.cpp)
target_include_directories(quillex_carried PUBLIC src)
