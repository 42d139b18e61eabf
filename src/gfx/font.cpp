// Text in the carried 6-pixel proportional font: one table lookup a character, nothing cached.
#include "gfx/font.h"

#include <algorithm>

#include "carried/carried.h"

namespace quillex {
namespace {

constexpr uint8_t SpaceCode = 32;
constexpr uint8_t FirstGlyphCode = 33;
constexpr uint8_t LastGlyphCode = 127;
constexpr int16_t SpaceAdvance = 5;
constexpr int GlyphRows = 6;

// Codes 33..127 are 95 codes, one for each entry of FontIndex.
bool HasGlyph(uint8_t code) {
  return code >= FirstGlyphCode && code <= LastGlyphCode;
}

// The glyph record of a covered code: width byte, then the column bytes.
const uint8_t* GlyphRecord(uint8_t code) {
  // FontIndex holds each glyph's byte offset into FontGlyphs; code 33 uses entry 0.
  return carried::FontGlyphs + carried::FontIndex[code - FirstGlyphCode];
}

uint8_t CodeAt(const ShortString& text, int i) {
  // The cast to unsigned means characters from 128 up are not negative. They fail HasGlyph and are
  // skipped.
  return static_cast<uint8_t>(text.chars[i]);
}

}  // namespace

ShortString ToShortString(std::string_view text) {
  ShortString out;
  // Characters past 255 are dropped, so the length always fits in the length byte.
  const size_t length = std::min<size_t>(text.size(), sizeof out.chars);
  std::copy_n(text.data(), length, out.chars);
  out.length = static_cast<uint8_t>(length);
  return out;
}

void DrawGlyph(Screens& screens, int16_t x, int16_t y, int16_t width, uint8_t colour,
               const uint8_t* columns) {
  uint8_t* const target = screens.DrawTarget.load(std::memory_order_relaxed);
  for (int k = 0; k < width; ++k) {
    const uint8_t bits = columns[k];
    for (int r = 0; r < GlyphRows; ++r) {
      // Bit r of a column byte lights row y + r. Only the low six bits are read, and nothing is
      // clipped against the screen.
      if ((bits >> r) & 1) target[PixelOffset(x + 1 + k, y + r)] = colour;
    }
  }
}

void DrawText(Screens& screens, int16_t x, int16_t y, uint8_t colour, const ShortString& text) {
  int16_t pen = x;
  uint32_t glyphs = 0;
  for (int i = 0; i < text.length; ++i) {
    const uint8_t code = CodeAt(text, i);
    // A code that is neither a space nor a glyph draws nothing and does not move the pen.
    if (code == SpaceCode) {
      pen = static_cast<int16_t>(pen + SpaceAdvance);
    } else if (HasGlyph(code)) {
      const uint8_t* record = GlyphRecord(code);
      const uint8_t width = record[0];
      DrawGlyph(screens, pen, y, width, colour, record + 1);
      // Each glyph advances by its width plus one blank column. Spaces advance 5, and a space adds
      // no extra gap.
      pen = static_cast<int16_t>(pen + width + 1);
      ++glyphs;
    }
  }
  // Counts drawn glyphs only, not spaces or skipped codes.
  ReportWork(screens, Work::Glyphs, glyphs);
}

uint16_t TextWidth(const ShortString& text) {
  uint16_t total = 0;
  for (int i = 0; i < text.length; ++i) {
    const uint8_t code = CodeAt(text, i);
    if (code == SpaceCode) {
      total = static_cast<uint16_t>(total + SpaceAdvance);
    } else if (HasGlyph(code)) {
      // Only a glyph in the last position drops its trailing gap. If the text ends in a space, the
      // glyph before it keeps its +1, so "ab" measures width(a) + 1 + width(b).
      const bool last = i == text.length - 1;
      total = static_cast<uint16_t>(total + GlyphRecord(code)[0] + (last ? 0 : 1));
    }
  }
  return total;
}

void DrawTextCentred(Screens& screens, int16_t x, int16_t y, uint8_t colour,
                     const ShortString& text) {
  const uint16_t width = TextWidth(text);
  // Unsigned halving of the 16-bit width, then 16-bit wrapping subtraction.
  const auto pen = static_cast<int16_t>(static_cast<uint16_t>(x) - (width >> 1));
  DrawText(screens, pen, static_cast<int16_t>(y - 3), colour, text);
}

}  // namespace quillex
