// Tables made by rule rather than drawn by hand.
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "assetc/assetc.h"

namespace quillex::assetc {
namespace {

constexpr int DigitWidth = 12;
constexpr int DigitHeight = 14;
constexpr uint8_t Lit = 243;
constexpr uint8_t Clear = 255;

struct Span {
  int Row, FirstColumn, LastColumn;
};

// The pixels of the seven segments a..g, as runs on rows.
const std::array<std::vector<Span>, 7> Segments = {{
    {{0, 1, 9}, {1, 0, 8}},
    {{0, 11, 11}, {1, 10, 11}, {2, 10, 11}, {3, 10, 11}, {4, 10, 11}, {5, 10, 11}},
    {{7, 11, 11}, {8, 10, 11}, {9, 10, 11}, {10, 10, 11}, {11, 10, 11}, {12, 10, 11}, {13, 11, 11}},
    {{12, 0, 8}, {13, 1, 9}},
    {{8, 0, 1}, {9, 0, 1}, {10, 0, 1}},
    {{3, 0, 1}, {4, 0, 1}, {5, 0, 1}, {6, 0, 0}},
    {{6, 2, 10}, {7, 1, 9}},
}};

constexpr std::array<std::string_view, 10> DigitSegments = {
    "abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abcf", "abcdefg", "abcdfg"};

void Light(std::vector<uint8_t>& glyph, const Span& span) {
  for (int x = span.FirstColumn; x <= span.LastColumn; ++x) {
    glyph[static_cast<size_t>(span.Row * DigitWidth + x)] = Lit;
  }
}

// A 4 x 4 round dot at columns 0..3 whose first row is `top`.
void LightDot(std::vector<uint8_t>& glyph, int top) {
  for (const Span& span :
       {Span{top, 1, 2}, Span{top + 1, 0, 3}, Span{top + 2, 0, 3}, Span{top + 3, 1, 2}}) {
    Light(glyph, span);
  }
}

std::vector<uint8_t> DigitGlyph(int g) {
  std::vector<uint8_t> glyph(DigitWidth * DigitHeight, Clear);
  if (g < 10) {
    for (const char segment : DigitSegments[static_cast<size_t>(g)]) {
      for (const Span& span : Segments[static_cast<size_t>(segment - 'a')]) Light(glyph, span);
    }
    // The four's upper left stroke reaches one row higher than segment f.
    if (g == 4) Light(glyph, {2, 0, 1});
  } else {
    if (g == 10) LightDot(glyph, 0);
    LightDot(glyph, 10);
  }
  return glyph;
}

}  // namespace

std::vector<int8_t> MakeSineTable() {
  std::vector<int8_t> table;
  for (int i = 0; i <= 90; ++i) {
    const double radians = i * std::numbers::pi / 180.0;
    table.push_back(static_cast<int8_t>(std::lround(127.0 * std::sin(radians))));
  }
  return table;
}

// round((102400 k)^(1/4)) found exactly: n is the answer when
// (n - 1/2)^4 <= 102400 k < (n + 1/2)^4, that is (2n - 1)^4 <= 16 x 102400 k < (2n + 1)^4.
std::vector<uint8_t> MakeEdgeLevels() {
  std::vector<uint8_t> table;
  for (int64_t k = 0; k < 155; ++k) {
    const int64_t scaled = 16 * 102400 * k;
    int64_t n = 0;
    while ((2 * n + 1) * (2 * n + 1) * (2 * n + 1) * (2 * n + 1) <= scaled) ++n;
    table.push_back(static_cast<uint8_t>(n));
  }
  return table;
}

std::vector<uint8_t> MakeDigitGlyphs() {
  std::vector<uint8_t> glyphs;
  for (int g = 0; g < 12; ++g) {
    const std::vector<uint8_t> glyph = DigitGlyph(g);
    glyphs.insert(glyphs.end(), glyph.begin(), glyph.end());
  }
  return glyphs;
}

}  // namespace quillex::assetc
