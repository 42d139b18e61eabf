// One picture as the monitor would show it: what the scan-out reads, taken at one moment.
#pragma once
#include <array>
#include <cstdint>

namespace quillex::host {

struct Picture {
  std::array<uint8_t, 64000> pixels;  // the mode 13h part of video memory
  std::array<uint8_t, 768> dac6;
  uint8_t maxScanLine;  // CRTC register 09h
  bool textMode;
  uint16_t tick;  // the show's Ticks when it was taken
};

}  // namespace quillex::host
