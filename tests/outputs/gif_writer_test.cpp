// A recorded GIF's timing, read back from the file: each picture for as long as it was shown, in
// hundredths, and a picture shown for less than 2 hundredths giving way to the next.
#include "outputs/gif_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "outputs/output_file.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace quillex::host {
namespace {

using testing::TempDir;

// The delay of every frame in the file, in order: walks the blocks as a decoder does.
std::vector<int> Delays(const std::string& gif) {
  std::vector<int> delays;
  const auto byte = [&](size_t at) -> unsigned {
    return at < gif.size() ? static_cast<uint8_t>(gif[at]) : 0u;
  };
  // Skips data sub-blocks from `at`; the position after the terminator.
  const auto skipSubBlocks = [&](size_t at) {
    while (at < gif.size() && byte(at) != 0) at += byte(at) + 1;
    return at + 1;
  };
  size_t at = 13;  // header and screen descriptor
  if (byte(10) & 0x80) at += 3u << ((byte(10) & 7) + 1);
  while (at < gif.size() && byte(at) != 0x3B) {
    if (byte(at) == 0x21) {
      if (byte(at + 1) == 0xF9)
        delays.push_back(static_cast<int>(byte(at + 4) | byte(at + 5) << 8));
      at = skipSubBlocks(at + 2);
    } else if (byte(at) == 0x2C) {
      const unsigned flags = byte(at + 9);
      at += 10;
      if (flags & 0x80) at += 3u << ((flags & 7) + 1);
      at = skipSubBlocks(at + 1);  // after the LZW code size
    } else {
      ADD_FAILURE() << "unknown block 0x" << std::hex << byte(at) << " at " << std::dec << at;
      break;
    }
  }
  return delays;
}

// Retrace R begins at R / 70 s, R * 100 / 70 hundredths: 0, 1, 3, 4, 6, 7, 9, 10, ...
TEST(GifWriter, EachFrameLastsAsLongAsItsPictureWasShown) {
  struct Case {
    const char* name;
    std::vector<int> changes;  // retraces at which a new picture comes
    int retraces;              // the recording's length
    std::vector<int> delays;
  };
  const Case cases[] = {
      {"one still picture", {0}, 70, {100}},
      {"2 hundredths stay a frame", {0, 3, 4, 14}, 28, {4, 2, 14, 20}},
      {"1 hundredth gives way to the next", {0, 1, 14}, 28, {20, 20}},
      {"1 hundredth within a run", {0, 4, 5, 14}, 28, {6, 14, 20}},
      {"the last picture lasts at least 2", {0, 27}, 28, {39, 2}},
  };
  std::vector<uint8_t> dac(768);
  for (size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<uint8_t>(i / 3 % 64);
  for (const Case& c : cases) {
    TempDir dir;
    GifWriter gif(320, 200);
    ASSERT_EQ(gif.Open(Inspect(dir.Path("v.gif"))), 0);
    std::vector<uint8_t> picture(GifWriter::kWidth * GifWriter::kLines, 0);
    size_t next = 0;
    for (int r = 0; r < c.retraces; ++r) {
      if (next < c.changes.size() && c.changes[next] == r) {
        picture.assign(picture.size(), static_cast<uint8_t>(++next));
      }
      ASSERT_EQ(gif.AddRetrace(picture.data(), dac.data()), 0);
    }
    ASSERT_EQ(gif.Close(), 0);
    EXPECT_EQ(Delays(testing::ReadFile(dir.Path("v.gif"))), c.delays) << c.name;
  }
}

}  // namespace
}  // namespace quillex::host
