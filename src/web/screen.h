// The picture the page draws: what the monitor shows, scanned out by the monitor's own rule
// into the RGBA layout of a canvas's ImageData.
#pragma once
#include <array>
#include <cstdint>

#include "monitor/scan_out.h"
#include "pc/front_panel.h"

namespace quillex::web {

class Screen {
 public:
  // Scans the monitor out now; the bytes stay valid until the next call.
  const uint8_t* ScanOut(const pc::FrontPanel& panel);
  // What the monitor shows as 320 x 200 indices (every other scan line, as --frames writes
  // the pictures outside the frame loop) followed by the 768 DAC components (black in a text
  // mode); valid until the next call.
  const uint8_t* MonitorFrame(const pc::FrontPanel& panel);

 private:
  std::array<uint8_t, host::ScanWidth * host::ScanLines> indices_{};
  std::array<uint8_t, host::ScanWidth * 200 + 768> frame_{};
  std::array<uint8_t, host::ScanWidth * host::ScanLines * 3> rgb_{};
  std::array<uint8_t, host::ScanWidth * host::ScanLines * 4> rgba_{};
};

}  // namespace quillex::web
