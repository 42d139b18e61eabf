#include "web/screen.h"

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

}  // namespace quillex::web
