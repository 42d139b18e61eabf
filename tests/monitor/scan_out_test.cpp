#include "monitor/scan_out.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace quillex::host {
namespace {

class ScanOutTest : public ::testing::Test {
 protected:
  ScanOutTest() : memory_(65536), rgb_(320 * 400 * 3, 0xAA) {
    // Each pixel row in its own colour (wrapping at 256), so a scan line tells which row it shows.
    for (size_t i = 0; i < memory_.size(); ++i) memory_[i] = static_cast<uint8_t>(i / 320);
    // Colour n: red n & 63, green 63 - (n & 63), blue n >> 6 (never all zero for n > 0).
    for (int n = 0; n < 256; ++n) {
      dac_[3 * n] = static_cast<uint8_t>(n & 63);
      dac_[3 * n + 1] = static_cast<uint8_t>(63 - (n & 63));
      dac_[3 * n + 2] = static_cast<uint8_t>(n >> 6);
    }
  }

  void Run(uint8_t maxScanLine, bool textMode = false) {
    ScanOut({memory_.data(), dac_.data(), maxScanLine, textMode}, rgb_.data());
  }
  // The colour index shown on scan line s at column x, read back from the red and blue bytes.
  int IndexAt(int line, int x) const {
    const uint8_t* p = &rgb_[(size_t(line) * 320 + x) * 3];
    return (p[0] >> 2) | ((p[2] >> 2) << 6);
  }
  const uint8_t* Pixel(int line, int x) const { return &rgb_[(size_t(line) * 320 + x) * 3]; }

  std::vector<uint8_t> memory_;
  std::array<uint8_t, 768> dac_{};
  std::vector<uint8_t> rgb_;
};

TEST_F(ScanOutTest, RowsRepeatPerMaximumScanLine) {
  struct Case {
    uint8_t maxScanLine;
    int linesPerRow;
  };
  // 41h is mode 13h's own value: bit 6 is not part of the count.
  for (const Case c : {Case{0x41, 2}, Case{1, 2}, Case{2, 3}, Case{30, 31}, Case{0xE2, 3}}) {
    Run(c.maxScanLine);
    for (int line : {0, 1, 2, 3, 5, 199, 200, 398, 399}) {
      EXPECT_EQ(IndexAt(line, 17), (line / c.linesPerRow) % 256)
          << "register " << int(c.maxScanLine) << " line " << line;
    }
  }
}

TEST_F(ScanOutTest, ExpandsSixBitComponents) {
  memory_[0] = 63;  // red 63, green 0
  memory_[1] = 1;   // red 1, green 62
  Run(1);
  EXPECT_EQ(Pixel(0, 0)[0], 255);
  EXPECT_EQ(Pixel(0, 0)[1], 0);
  EXPECT_EQ(Pixel(0, 1)[0], 4);
  EXPECT_EQ(Pixel(0, 1)[1], (62 << 2) | (62 >> 4));
  EXPECT_EQ(Pixel(1, 0)[0], 255);  // the second scan line of the same row
}

TEST_F(ScanOutTest, RowsPastTheFrameReadOnAndWrap) {
  // One scan line a row: lines 200..399 read rows 200..399 of the 64 KB block, whose offsets
  // wrap past 65,535 (row 204 starts at 65,280, its column 256 is offset 0).
  Run(0);
  EXPECT_EQ(IndexAt(200, 0), memory_[64000]);
  EXPECT_EQ(IndexAt(204, 255), memory_[65535]);
  EXPECT_EQ(IndexAt(204, 256), memory_[0]);
  EXPECT_EQ(IndexAt(399, 319), memory_[(399 * 320 + 319) % 65536]);
}

TEST_F(ScanOutTest, TextModeIsBlack) {
  Run(1, true);
  EXPECT_EQ(std::count(rgb_.begin(), rgb_.end(), 0), static_cast<long>(rgb_.size()));
}

}  // namespace
}  // namespace quillex::host
