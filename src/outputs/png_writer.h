// The --frames writer: one 8-bit indexed PNG per presented frame.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quillex::host {

// DIR/tick-NNNNN.png, the tick in five digits.
std::string FrameFileName(const std::string& dir, uint16_t tick);

// 320 x 200, pixels = the 64,000 video-memory bytes, PLTE = the 6-bit DAC (768 bytes) in 8 bits,
// and a pHYs chunk giving the pixel's shape (5 wide by 6 tall) so the picture shows at 4:3.
// Appends the file's bytes to out.
void EncodeIndexedPng(const uint8_t* pixels, const uint8_t* dac6, std::vector<uint8_t>& out);

// Any size, square pixels (no pHYs), the same palette.
void EncodeIndexedPng(const uint8_t* pixels, int width, int height, const uint8_t* dac6,
                      std::vector<uint8_t>& out);

// Writes the PNG to path (created or truncated): 0, or the errno of the failed write.
int WritePngFile(const std::string& path, const uint8_t* pixels, const uint8_t* dac6);
int WritePngFile(const std::string& path, const uint8_t* pixels, int width, int height,
                 const uint8_t* dac6);

}  // namespace quillex::host
