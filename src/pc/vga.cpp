#include "pc/vga.h"

#include <algorithm>

namespace quillex::pc {

namespace {
// Maximum scan line register after a mode set: 80x25 text uses 16-line characters; mode 13h
// shows each of its 200 rows on two of the 400 scan lines (bit 6 is line compare bit 9).
constexpr uint8_t TextMaxScanLine = 0x4F;
constexpr uint8_t Mode13MaxScanLine = 0x41;
}  // namespace

Vga::Vga() {
  SetMode(0x03);
}

void Vga::SetMode(uint8_t newMode) {
  mode = newMode;
  memory.fill(0);
  dac.fill(0);
  crtc[9] = newMode == 0x13 ? Mode13MaxScanLine : TextMaxScanLine;
  dacEntry_ = 0;
  dacComponent_ = 0;
}

void Vga::LoadDac(uint16_t first, uint16_t count, const uint8_t* rgb) {
  for (int i = 0; i < count * 3 && first * 3 + i < 768; ++i) {
    dac[static_cast<size_t>(first * 3 + i)] = rgb[i] & 0x3F;
  }
}

void Vga::WriteDacIndex(uint8_t entry) {
  dacEntry_ = entry;
  dacComponent_ = 0;
}

void Vga::WriteDacData(uint8_t value) {
  dac[static_cast<size_t>(dacEntry_ * 3 + dacComponent_)] = value & 0x3F;
  if (++dacComponent_ == 3) {
    dacComponent_ = 0;
    dacEntry_ = (dacEntry_ + 1) & 0xFF;
  }
}

void Vga::WriteCrtcData(uint8_t value) {
  if (crtcIndex_ < crtc.size()) crtc[crtcIndex_] = value;
  if (onCrtcWrite) onCrtcWrite(crtcIndex_, value);
}

}  // namespace quillex::pc
