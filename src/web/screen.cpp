/*
 * Turns the front panel's video state into page buffers: the full scan-out widened from RGB to
 * opaque RGBA, and a frame of every other scan line's colour indices followed by the palette.
 */
#include "web/screen.h"

#include <algorithm>
#include <cstring>

#include "monitor/video_frame.h"

namespace quillex::web {

const uint8_t* Screen::ScanOut(const pc::FrontPanel& panel) {
  const host::ScanOutState state{panel.VideoMemory(), panel.Dac(), panel.MaxScanLine(),
                                 panel.TextMode()};
  host::ScanOut(state, rgb_.data());
  for (int i = 0, j = 0; i < static_cast<int>(rgb_.size()); i += 3, j += 4) {
    rgba_[j] = rgb_[i];
    rgba_[j + 1] = rgb_[i + 1];
    rgba_[j + 2] = rgb_[i + 2];
    rgba_[j + 3] = 0xFF;
  }
  return rgba_.data();
}

const uint8_t* Screen::MonitorFrame(const pc::FrontPanel& panel) {
  host::ScanOutIndices(panel.VideoMemory(), panel.MaxScanLine(), panel.TextMode(), indices_.data());
  constexpr size_t kRow = host::ScanWidth;
  for (size_t row = 0; row < 200; ++row) {
    std::memcpy(frame_.data() + row * kRow, indices_.data() + 2 * row * kRow, kRow);
  }
  uint8_t* dac = frame_.data() + 200 * kRow;
  if (panel.TextMode()) {
    // A text mode gets 768 zero bytes instead of the panel's DAC.
    std::fill(dac, dac + 768, uint8_t{0});
  } else {
    std::memcpy(dac, panel.Dac(), 768);
  }
  return frame_.data();
}

}  // namespace quillex::web
