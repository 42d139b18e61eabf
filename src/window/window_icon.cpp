/*
 * Builds a square ARGB icon by nearest-neighbour sampling of the centred square of the carried
 * picture, mapping each palette index through the work palette's colours.
 */
#include "window/window_icon.h"

#include <algorithm>

#include "carried/carried.h"
#include "monitor/scan_out.h"

namespace quillex::host {

IconImage WindowIcon(int size) {
  using namespace quillex::carried;
  constexpr int kTransparent = 255;
  const int side = std::min(PictureWidth, PictureHeight);
  const int left = (PictureWidth - side) / 2, top = (PictureHeight - side) / 2;
  const std::array<uint32_t, 256> colours = DacColours(WorkPalette);
  IconImage icon{size, std::vector<uint32_t>(static_cast<size_t>(size) * size, 0)};
  // Pixels begin four bytes into the carried picture.
  const uint8_t* pixels = Picture + 4;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Source column is x * side / size, truncated; e.g. side 200, size 64, x 63 gives 12600 / 64
      // = 196.
      const int index = pixels[(top + y * side / size) * PictureWidth + left + x * side / size];
      // Index 255 leaves the pixel 0, fully transparent.
      if (index != kTransparent)
        icon.argb[static_cast<size_t>(y) * size + x] = 0xFF000000u | colours[index];
    }
  }
  return icon;
}

}  // namespace quillex::host
