// The VGA: 64 KB of video memory at A000h, the DAC, the CRT controller and input status 1.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

namespace quillex::pc {

class Vga {
 public:
  Vga();

  std::array<uint8_t, 65536> memory{};
  std::array<uint8_t, 768> dac{};  // 6-bit components
  std::array<uint8_t, 25> crtc{};
  uint8_t mode = 0x03;

  // Called on every CRT controller register write (index, value).
  std::function<void(uint8_t, uint8_t)> onCrtcWrite;

  void SetMode(uint8_t newMode);
  void LoadDac(uint16_t first, uint16_t count, const uint8_t* rgb);
  void WriteDacIndex(uint8_t entry);
  void WriteDacData(uint8_t value);
  void WriteCrtcIndex(uint8_t index) { crtcIndex_ = index; }
  void WriteCrtcData(uint8_t value);
  uint8_t MaxScanLine() const { return crtc[9]; }
  bool TextMode() const { return mode != 0x13; }

 private:
  uint8_t crtcIndex_ = 0;
  int dacEntry_ = 0;
  int dacComponent_ = 0;
};

}  // namespace quillex::pc
