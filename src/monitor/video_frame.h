// A retrace's picture as palette indices, rows as the CRT controller scans them out.
#pragma once
#include <cstdint>

namespace quillex::host {

inline constexpr int VideoSourceWidth = 320;
inline constexpr int VideoSourceLines = 400;

// 320 x 400 indices: scan line s shows pixel row s / ((maxScanLine & 31) + 1), the offset
// wrapping in the 64 KB block as the CRTC's does. In text mode (after the show) every index is 0.
void ScanOutIndices(const uint8_t* videoMemory, uint8_t maxScanLine, bool textMode,
                    uint8_t* indices);

}  // namespace quillex::host
