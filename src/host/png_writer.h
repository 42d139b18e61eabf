// The --frames writer: one 8-bit indexed PNG per presented frame.
#pragma once
#include <cstdint>
#include <string>

namespace quillex::host {

// DIR/tick-NNNNN.png, the tick in five digits.
std::string FrameFileName(const std::string& dir, uint16_t tick);

// 320 x 200, pixels = the 64,000 video-memory bytes, PLTE = the 6-bit DAC (768 bytes) in 8 bits.
// Written to a partial name and renamed into place; false (and nothing left) on failure.
bool WriteIndexedPng(const std::string& path, const uint8_t* pixels, const uint8_t* dac6);

}  // namespace quillex::host
