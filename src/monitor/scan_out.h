// What the monitor shows: video memory, the DAC and CRTC register 09h turned into colours. The
// window and the video recorder both scan out through ScanRow.
#pragma once
#include <array>
#include <cstdint>

namespace quillex::host {

struct ScanOutState {
  const uint8_t* videoMemory;  // the whole 64 KB block at A000h
  const uint8_t* dac6;         // 256 x 3 components of 6 bits
  uint8_t maxScanLine;         // CRTC register 09h; mode 13h sets 41h (each row 2 scan lines)
  bool textMode;               // after the show: black
};

inline constexpr int ScanWidth = 320;
inline constexpr int ScanLines = 400;

// A 6-bit DAC component in 8 bits, full scale to full scale.
constexpr uint8_t Dac6To8(uint8_t v) {
  return static_cast<uint8_t>((v << 2) | (v >> 4));
}

// Each DAC entry as 0x00RRGGBB.
std::array<uint32_t, 256> DacColours(const uint8_t* dac6);

inline int LinesPerRow(uint8_t maxScanLine) {
  return (maxScanLine & 31) + 1;
}
// How many pixel rows the 400 scan lines show (the last one perhaps in part).
inline int ShownRows(uint8_t maxScanLine) {
  return (ScanLines + LinesPerRow(maxScanLine) - 1) / LinesPerRow(maxScanLine);
}

// Columns first..last of pixel row `row` as colours 0x00RRGGBB into out[first..last]; rows
// past 199 read on through the 64 KB block, the offset wrapping; black in text mode.
void ScanRow(const ScanOutState& state, const std::array<uint32_t, 256>& colours, int row,
             uint32_t* out, int first = 0, int last = ScanWidth - 1);

// 320 x 400 RGB24 (384,000 bytes): scan line s shows pixel row s / ((maxScanLine & 31) + 1).
void ScanOut(const ScanOutState& state, uint8_t* rgb);

}  // namespace quillex::host
