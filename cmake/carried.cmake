# Placeholder until the asset compiler lands: zeroed carried data.
add_library(quillex_carried STATIC src/carried/placeholder.cpp)
target_include_directories(quillex_carried PUBLIC src)
