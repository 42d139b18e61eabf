// The window's icon, made from the picture the show carries.
#pragma once
#include <cstdint>
#include <vector>

namespace quillex::host {

struct IconImage {
  int size;                    // square
  std::vector<uint32_t> argb;  // size * size, 0xAARRGGBB
};

// The middle of the carried picture in its own colours; its transparent pixels stay clear.
IconImage WindowIcon(int size = 64);

}  // namespace quillex::host
