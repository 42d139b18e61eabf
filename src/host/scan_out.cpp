#include "host/scan_out.h"

#include <cstring>

namespace quillex::host {

void ScanOut(const ScanOutState& state, uint8_t* rgb) {
  constexpr size_t kLineBytes = ScanWidth * 3;
  if (state.textMode) {
    std::memset(rgb, 0, kLineBytes * ScanLines);
    return;
  }
  uint8_t colour[256][3];
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) colour[i][c] = Dac6To8(state.dac6[3 * i + c]);
  }
  const int linesPerRow = (state.maxScanLine & 31) + 1;
  for (int line = 0; line < ScanLines; ++line) {
    uint8_t* out = rgb + line * kLineBytes;
    if (line % linesPerRow != 0) {
      // The CRTC repeats the row it just fetched.
      std::memcpy(out, out - kLineBytes, kLineBytes);
      continue;
    }
    // The offset is 16 bits, as in the 64 KB window.
    uint16_t offset = static_cast<uint16_t>((line / linesPerRow) * ScanWidth);
    for (int x = 0; x < ScanWidth; ++x, ++offset) {
      std::memcpy(out + 3 * x, colour[state.videoMemory[offset]], 3);
    }
  }
}

}  // namespace quillex::host
