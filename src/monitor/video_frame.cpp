/*
 * Expands the 64 KB block into one palette index per scan line and column, each pixel row repeated
 * over its scan lines, with no colour lookup.
 */
#include "monitor/video_frame.h"

#include <cstring>

namespace quillex::host {

void ScanOutIndices(const uint8_t* videoMemory, uint8_t maxScanLine, bool textMode,
                    uint8_t* indices) {
  if (textMode) {
    std::memset(indices, 0, size_t{VideoSourceWidth} * VideoSourceLines);
    return;
  }
  const int linesPerRow = (maxScanLine & 31) + 1;
  for (int line = 0; line < VideoSourceLines; ++line) {
    uint8_t* out = indices + line * VideoSourceWidth;
    uint16_t offset = static_cast<uint16_t>((line / linesPerRow) * VideoSourceWidth);
    for (int x = 0; x < VideoSourceWidth; ++x, ++offset) out[x] = videoMemory[offset];
  }
}

}  // namespace quillex::host
