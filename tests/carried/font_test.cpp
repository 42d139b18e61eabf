// The font's records: widths by class, the sample glyphs and the offsets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carried/carried.h"

namespace quillex::carried {
namespace {

// A record starts with its width byte, and the index holds one offset per code from 33 on.
int Width(int code) {
  return FontGlyphs[FontIndex[code - 33]];
}

std::vector<int> Record(int code) {
  const int offset = FontIndex[code - 33];
  // The width byte plus that many column bytes.
  return std::vector<int>(FontGlyphs + offset, FontGlyphs + offset + 1 + FontGlyphs[offset]);
}

TEST(Font, EveryGlyphHasTheWidthOfItsClass) {
  const std::vector<std::pair<int, std::string>> classes = {
      {1, "!.:Ili|"},
      {2, "'(),;[]`"},
      {3, "*+-<=>^jr{}"},
      {4, "\"1JKabcdefghknopqstuvxyz"},
      {5, "#$%&/023456789?@ABCDEFGHLMNOPQRSTUVWXYZ\\_mw~\x7f"},
  };
  int counted = 0;
  for (const auto& [width, characters] : classes) {
    for (const char c : characters) {
      EXPECT_EQ(Width(static_cast<unsigned char>(c)), width) << "'" << c << "'";
      ++counted;
    }
  }
  // The classes must add up to the 95 codes from 33 to 127.
  EXPECT_EQ(counted, 95);
}

TEST(Font, SampleRecordsAreExact) {
  const std::vector<std::pair<int, std::vector<int>>> samples = {
      {'!', {0x01, 0x17}},
      {'A', {0x05, 0x1C, 0x0A, 0x09, 0x0A, 0x1C}},
      {'1', {0x04, 0x04, 0x12, 0x1F, 0x10}},
      {'Q', {0x05, 0x0E, 0x11, 0x11, 0x11, 0x2E}},
      {'g', {0x04, 0x24, 0x2A, 0x2A, 0x1E}},
      {127, {0x05, 0x18, 0x14, 0x12, 0x14, 0x18}},
  };
  for (const auto& [code, record] : samples) EXPECT_EQ(Record(code), record) << "code " << code;
}

TEST(Font, RecordsLieBackToBack) {
  // Offsets follow from the widths: '!' takes 2 bytes, '"' takes 5 and '#' takes 6, giving 0, 2,
  // 7, 13.
  const std::vector<int> first = {0, 2, 7, 13, 19, 25};
  for (size_t k = 0; k < first.size(); ++k) EXPECT_EQ(FontIndex[k], first[k]);
  EXPECT_EQ(FontIndex[92], 456);
  EXPECT_EQ(FontIndex[93], 460);
  EXPECT_EQ(FontIndex[94], 466);
  for (int k = 0; k < 94; ++k)
    EXPECT_EQ(FontIndex[k + 1], FontIndex[k] + 1 + FontGlyphs[FontIndex[k]]);
  // The last record, code 127 at offset 466 and 5 columns wide, ends at 472.
  EXPECT_EQ(FontIndex[94] + 1 + FontGlyphs[FontIndex[94]], 472);
}

TEST(Font, OnlyDescendersReachRowFiveAndNoColumnUsesBitsSixOrSeven) {
  const std::string descenders = ",;Qgjpqy|";
  for (int code = 33; code <= 127; ++code) {
    const std::vector<int> record = Record(code);
    bool descends = false;
    for (size_t i = 1; i < record.size(); ++i) {
      // Bit k of a column byte is row k, so 0x20 is row five and 0xC0 would be rows six and seven.
      EXPECT_EQ(record[i] & 0xC0, 0) << "code " << code;
      descends = descends || (record[i] & 0x20) != 0;
    }
    const bool mayDescend =
        code < 127 && descenders.find(static_cast<char>(code)) != std::string::npos;
    // Descending without being listed fails, while a listed character need not descend.
    EXPECT_TRUE(descends == false || mayDescend) << "code " << code;
  }
  EXPECT_EQ(Record('|'), (std::vector<int>{0x01, 0x3F}));  // all six rows
}

}  // namespace
}  // namespace quillex::carried
