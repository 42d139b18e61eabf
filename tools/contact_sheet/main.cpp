// quillex-contact-sheet OUT.png: every carried picture, sprite, the tile, the digits, the font
// and the palette on one sheet, through the carried palette, at twice the size for viewing.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "carried/carried.h"
#include "common/indexed_png.h"

namespace quillex::tools {
namespace {

// Sizes in sheet pixels; Save doubles both on output, giving 960 x 912.
constexpr int SheetWidth = 480;
constexpr int SheetHeight = 456;
constexpr int Zoom = 2;
constexpr uint8_t Label = 255;  // yellow
constexpr uint8_t Ink = 253;    // white

// Keeps the sheet as RGB bytes. The drawing methods take palette indices, convert them through
// carried::WorkPalette, and all pass through Put, which clips at the edges.
class Sheet {
 public:
  Sheet() : rgb_(SheetWidth * SheetHeight * 3) {
    // A checkerboard of two neutral greys outside the palette shows where sprites are clear.
    for (int y = 0; y < SheetHeight; ++y) {
      for (int x = 0; x < SheetWidth; ++x) {
        // Cells are 4 pixels square. Pixel (5, 0) is in cell 1 + 0, an odd sum, so it gets 40.
        const uint8_t v = ((x / 4 + y / 4) % 2) != 0 ? 40 : 56;
        Put(x, y, v, v, v);
      }
    }
  }

  void Pixel(int x, int y, uint8_t index) {
    // Each entry holds three 6-bit components, widened to 8 bits the same way the indexed PNGs
    // are.
    const uint8_t* entry = carried::WorkPalette + 3 * index;
    Put(x, y, Widen6To8(entry[0]), Widen6To8(entry[1]), Widen6To8(entry[2]));
  }

  void Fill(int x, int y, int w, int h, uint8_t index) {
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) Pixel(x + i, y + j, index);
    }
  }

  // w x h palette indices; 255 is left clear when `clear` is set.
  void Indices(int x, int y, int w, int h, const uint8_t* pixels, bool clear = true) {
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) {
        const uint8_t p = pixels[j * w + i];
        if (!clear || p != 255) Pixel(x + i, y + j, p);
      }
    }
  }

  void Sprite(int x, int y, const uint8_t* record) {
    // A sprite record starts with a little-endian width and height, for example bytes 229 0 161 0
    // for 229 x 161, followed by its indices row by row.
    Indices(x, y, record[0] | record[1] << 8, record[2] | record[3] << 8, record + 4);
  }

  // The show's text rules: first column at pen + 1, a space moves 5, a glyph w + 1.
  void Text(int x, int y, uint8_t colour, const std::string& text) {
    int pen = x;
    for (const char c : text) {
      const int code = static_cast<unsigned char>(c);
      // Codes outside 33..127, space included, draw nothing and move the pen 5.
      if (code < 33 || code > 127) {
        pen += 5;
        continue;
      }
      // A glyph record is its width followed by one byte per column. Bit r of a column lights row
      // r, for six rows.
      const uint8_t* record = carried::FontGlyphs + carried::FontIndex[code - 33];
      for (int k = 0; k < record[0]; ++k) {
        for (int r = 0; r < 6; ++r) {
          if ((record[1 + k] >> r) & 1) Pixel(pen + 1 + k, y + r, colour);
        }
      }
      pen += record[0] + 1;
    }
  }

  void Save(const std::string& path) const {
    std::vector<uint8_t> zoomed;
    zoomed.reserve(rgb_.size() * Zoom * Zoom);
    for (int y = 0; y < SheetHeight * Zoom; ++y) {
      for (int x = 0; x < SheetWidth * Zoom; ++x) {
        // Nearest-neighbour enlargement: output pixel (x, y) copies sheet pixel (x / 2, y / 2).
        const size_t at = static_cast<size_t>(((y / Zoom) * SheetWidth + x / Zoom) * 3);
        zoomed.insert(zoomed.end(), rgb_.begin() + static_cast<long>(at),
                      rgb_.begin() + static_cast<long>(at + 3));
      }
    }
    WriteRgbPng(path, SheetWidth * Zoom, SheetHeight * Zoom, zoomed);
  }

 private:
  void Put(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    // Writes off the sheet are dropped, so labels or sprites near an edge are clipped instead of
    // wrapping onto the next row.
    if (x < 0 || y < 0 || x >= SheetWidth || y >= SheetHeight) return;
    const size_t at = static_cast<size_t>((y * SheetWidth + x) * 3);
    rgb_[at] = r;
    rgb_[at + 1] = g;
    rgb_[at + 2] = b;
  }

  std::vector<uint8_t> rgb_;
};

void Pictures(Sheet& sheet) {
  sheet.Text(4, 4, Label, "Picture 229 x 161");
  sheet.Sprite(4, 14, carried::Picture);
  sheet.Text(240, 4, Label, "PlateSprite 103 x 85");
  sheet.Sprite(240, 14, carried::PlateSprite);
  sheet.Text(352, 4, Label, "ResultOverlay 104 x 56");
  sheet.Sprite(352, 14, carried::ResultOverlay);
  sheet.Text(352, 80, Label, "Flag, pole, pointer");
  sheet.Sprite(357, 93, carried::FlagSprite);
  // The pole is drawn after the flag, so it covers the flag where the two overlap.
  sheet.Sprite(355, 90, carried::PoleSprite);
  sheet.Sprite(460, 104, carried::PointerSprite);
  // After its 4-byte header, the pointer record is read as 9 x 13 indices. Each index becomes a 4
  // x 4 block, and clear ones are skipped.
  for (int j = 0; j < 13; ++j) {  // and four times as big
    for (int i = 0; i < 9; ++i) {
      const uint8_t p = carried::PointerSprite[4 + j * 9 + i];
      if (p != 255) sheet.Fill(414 + 4 * i, 104 + 4 * j, 4, 4, p);
    }
  }
}

void TileAndDigits(Sheet& sheet) {
  sheet.Text(4, 182, Label, "BackgroundTile 32 x 20, 5 x 4 times");
  for (int ty = 0; ty < 4; ++ty) {
    for (int tx = 0; tx < 5; ++tx)
      sheet.Indices(4 + 32 * tx, 192 + 20 * ty, 32, 20, carried::BackgroundTile);
  }
  sheet.Text(180, 182, Label, "DigitGlyphs 0..9 : .");
  // The backing strip is 183 wide for twelve glyphs at a 15-pixel pitch, leaving 3 pixels before
  // the first glyph and 3 after the last.
  sheet.Fill(180, 192, 12 * 15 + 3, 20, 224);
  for (int g = 0; g < 12; ++g) {
    // Each glyph takes 168 bytes, which is 12 x 14 indices.
    sheet.Indices(183 + 15 * g, 195, 12, 14, carried::DigitGlyphs + 168 * g);
  }
  sheet.Text(180, 222, Label, "WorkPalette 0..255");
  // 32 swatches a row, each 9 x 6, in eight rows; for example, index 40 sits in column 8 of row 1.
  for (int i = 0; i < 256; ++i)
    sheet.Fill(180 + (i % 32) * 9, 232 + (i / 32) * 6, 9, 6, static_cast<uint8_t>(i));
}

void Font(Sheet& sheet) {
  sheet.Text(4, 290, Label, "Font, codes 33..127");
  sheet.Fill(4, 300, 472, 28, 224);
  std::string all;
  for (int code = 33; code <= 127; ++code) all += static_cast<char>(code);
  // The 95 codes are shown as two lines, the first 48 and then the remaining 47.
  sheet.Text(6, 303, Ink, all.substr(0, 48));
  sheet.Text(6, 312, Ink, all.substr(48));
  sheet.Text(6, 321, Ink, "The quick brown fox jumps over the lazy dog. 0123456789");
  sheet.Text(4, 334, Label, "Greetings, Credits, title notice and banner line");
  sheet.Fill(4, 344, 472, 80, 226);
  for (int i = 0; i < 8; ++i) sheet.Text(8, 348 + 9 * i, Ink, carried::GreetingsLines[i]);
  for (int i = 0; i < 7; ++i) sheet.Text(240, 348 + 9 * i, Ink, carried::CreditsLines[i]);
  sheet.Fill(4, 428, 472, 22, 254);
  sheet.Text(8, 431, Label, carried::TitleNotice);
  sheet.Text(8, 440, Label, carried::BannerLine);
}

}  // namespace
}  // namespace quillex::tools

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quillex-contact-sheet OUT.png\n");
    return 2;
  }
  quillex::tools::Sheet sheet;
  quillex::tools::Pictures(sheet);
  quillex::tools::TileAndDigits(sheet);
  quillex::tools::Font(sheet);
  // Drawing only fills memory; the save writes the file and can throw AssetError, which exits with
  // 1. A wrong argument count exits with 2.
  try {
    sheet.Save(argv[1]);
  } catch (const quillex::tools::AssetError& error) {
    std::fprintf(stderr, "quillex-contact-sheet: %s\n", error.what());
    return 1;
  }
  return 0;
}
