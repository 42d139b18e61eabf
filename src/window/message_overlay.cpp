/*
 * Renders a short message in the show's bitmap font. The text is cut to one byte per character and
 * elided to fit the picture's width. It is then drawn at one pixel per font pixel, inside a border
 * and padding, and magnified by an integer scale into the returned image.
 */
#include "window/message_overlay.h"

#include <algorithm>

#include "carried/carried.h"

namespace quillex::host {
namespace {

constexpr int kGlyphRows = 6;
constexpr int kSpaceAdvance = 4;
constexpr int kPadding = 3;  // around the text, in font pixels
constexpr int kMargin = 4;   // from the picture's edges, in font pixels
constexpr uint32_t kText = 0xF0F0F0;
constexpr uint32_t kBackground = 0x101010;
constexpr uint32_t kBorder = 0x707070;

// The column bytes of a character's glyph, and its width; anything the font lacks is '?'.
const uint8_t* Glyph(char c, int& width) {
  auto code = static_cast<unsigned char>(c);
  if (code < 33 || code > 126) code = '?';
  // FontIndex starts at '!' (33). Each record holds a width byte and then one byte per column,
  // where bit r is row r.
  const uint8_t* record = carried::FontGlyphs + carried::FontIndex[code - 33];
  width = record[0];
  return record + 1;
}

// UTF-8 sequences count as one character, shown as '?'.
std::string OneBytePerCharacter(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Continuation bytes are dropped, so a multi-byte sequence leaves only its lead byte, which is
    // shown as '?'.
    if ((byte & 0xC0) == 0x80) continue;
    out += byte < 0x80 ? c : '?';
  }
  return out;
}

int TextWidth(const std::string& text) {
  int total = 0;
  for (const char c : text) {
    int width = 0;
    if (c == ' ') {
      total += kSpaceAdvance;
    } else {
      Glyph(c, width);
      total += width + 1;
    }
  }
  // Each glyph is followed by a one-pixel gap, and the last gap is removed: glyph widths 3 and 4
  // give 3+1+4+1-1 = 8.
  return std::max(total - 1, 0);
}

// Drops characters from the middle until the text fits.
std::string Elided(std::string text, int maxWidth) {
  if (TextWidth(text) <= maxWidth) return text;
  // A 9-character text keeps its first 3 and last 3 characters at the start (keepBack 6), so its
  // middle third is dropped.
  size_t keepFront = text.size() / 3, keepBack = text.size() - keepFront;
  // Each round drops one more character, from the front when that side is longer and otherwise
  // from the back, until the text fits or only "..." is left.
  while (keepFront + (text.size() - keepBack) > 0) {
    const std::string candidate = text.substr(0, keepFront) + "..." + text.substr(keepBack);
    if (TextWidth(candidate) <= maxWidth) return candidate;
    // Take from whichever side is longer.
    if (keepFront > text.size() - keepBack) {
      --keepFront;
    } else {
      ++keepBack;
    }
  }
  return "...";
}

}  // namespace

MessageImage RenderMessage(const std::string& text, int pictureWidth, int pictureHeight) {
  MessageImage image;
  if (text.empty() || pictureWidth <= 0 || pictureHeight <= 0) return image;
  // The scale grows by one per 240 picture rows. For example, 960x720 gives scale 3, so room = 320
  // - 8 - 6 = 306 font pixels.
  const int scale = std::max(1, pictureHeight / 240);
  const int room = pictureWidth / scale - 2 * kMargin - 2 * kPadding;
  if (room <= 0) return image;
  const std::string shown = Elided(OneBytePerCharacter(text), room);
  // The height is 6 glyph rows plus padding above and one row less below, which makes 11 rows.
  const int width = TextWidth(shown) + 2 * kPadding, height = kGlyphRows + 2 * kPadding - 1;
  image.width = width * scale;
  image.height = height * scale;
  image.x = image.y = kMargin * scale;
  // At one pixel a font pixel first, then magnified.
  std::vector<uint32_t> small(static_cast<size_t>(width) * height, kBackground);
  // The top and bottom rows become the border, and the next loop adds the left and right columns.
  for (int x = 0; x < width; ++x) small[x] = small[size_t(height - 1) * width + x] = kBorder;
  for (int y = 0; y < height; ++y)
    small[size_t(y) * width] = small[size_t(y) * width + width - 1] = kBorder;
  int pen = kPadding;
  for (const char c : shown) {
    if (c == ' ') {
      pen += kSpaceAdvance;
      continue;
    }
    int glyphWidth = 0;
    const uint8_t* columns = Glyph(c, glyphWidth);
    for (int k = 0; k < glyphWidth; ++k) {
      for (int r = 0; r < kGlyphRows; ++r) {
        // Glyph rows start below the top padding, at row kPadding.
        if ((columns[k] >> r) & 1) small[size_t(kPadding + r) * width + pen + k] = kText;
      }
    }
    pen += glyphWidth + 1;
  }
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Nearest-neighbour magnification: each font pixel fills a scale-by-scale block.
      image.pixels[size_t(y) * image.width + x] = small[size_t(y / scale) * width + x / scale];
    }
  }
  return image;
}

}  // namespace quillex::host
