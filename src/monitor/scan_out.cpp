/*
 * Turns video memory and the DAC into colours, one pixel row at a time (ScanRow) or as a whole 320
 * x 400 RGB24 picture (ScanOut), which scans each pixel row once and copies it down its remaining
 * scan lines.
 */
#include "monitor/scan_out.h"

#include <algorithm>
#include <cstring>

namespace quillex::host {

// Each entry's components sit at dac6[3i..3i+2] in red, green, blue order; Dac6To8 widens them, so
// 63 becomes 255 and 0 stays 0.
std::array<uint32_t, 256> DacColours(const uint8_t* dac6) {
  std::array<uint32_t, 256> colours{};
  for (int i = 0; i < 256; ++i) {
    const uint8_t* rgb = dac6 + 3 * i;
    colours[i] = uint32_t{Dac6To8(rgb[0])} << 16 | uint32_t{Dac6To8(rgb[1])} << 8 | Dac6To8(rgb[2]);
  }
  return colours;
}

void ScanRow(const ScanOutState& state, const std::array<uint32_t, 256>& colours, int row,
             uint32_t* out, int first, int last) {
  if (state.textMode) {
    std::fill(out + first, out + last + 1, 0u);
    return;
  }
  // The offset is 16 bits, as in the 64 KB window.
  uint16_t offset = static_cast<uint16_t>(row * ScanWidth + first);
  // Example: row 204 starts at offset 65280, so at x = 256 the offset wraps to 0 and reads the
  // start of the block.
  for (int x = first; x <= last; ++x, ++offset) out[x] = colours[state.videoMemory[offset]];
}

void ScanOut(const ScanOutState& state, uint8_t* rgb) {
  constexpr size_t kLineBytes = ScanWidth * 3;
  const std::array<uint32_t, 256> colours = DacColours(state.dac6);
  // Only the low five bits of register 09h count; mode 13h's 41h gives 2, so each pixel row fills
  // two scan lines.
  const int linesPerRow = LinesPerRow(state.maxScanLine);
  uint32_t row[ScanWidth];
  for (int line = 0; line < ScanLines; ++line) {
    uint8_t* out = rgb + line * kLineBytes;
    if (line % linesPerRow != 0) {
      // The CRTC repeats the row it just fetched.
      std::memcpy(out, out - kLineBytes, kLineBytes);
      continue;
    }
    // ScanRow's defaults cover all 320 columns; row then holds 0x00RRGGBB colours, split below
    // into bytes in R, G, B order.
    ScanRow(state, colours, line / linesPerRow, row);
    for (int x = 0; x < ScanWidth; ++x) {
      out[3 * x] = static_cast<uint8_t>(row[x] >> 16);
      out[3 * x + 1] = static_cast<uint8_t>(row[x] >> 8);
      out[3 * x + 2] = static_cast<uint8_t>(row[x]);
    }
  }
}

}  // namespace quillex::host
