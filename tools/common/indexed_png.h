// Indexed PNG pictures whose pixel values are the show's palette indices, and the palette
// text file. Used by the asset tools only; the show never reads files.
//
// Pictures are 8-bit indexed PNG (colour type 3) with a 256-entry PLTE holding the show's
// palette widened to 8 bits, and a tRNS chunk that makes index 255 fully transparent so that
// an ordinary image editor shows the transparency the show uses.
#pragma once
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillex::tools {

// 256 entries of red, green, blue; each a 6-bit DAC value 0..63.
using Palette6 = std::array<uint8_t, 768>;

// Thrown with a one-line reason when a file cannot be read, parsed or written.
struct AssetError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct IndexedImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;  // row by row, one palette index a pixel
  // The file's PLTE widened to 256 entries of 8-bit red, green, blue (missing entries 0),
  // and how many entries the file really had.
  std::array<uint8_t, 768> Plte{};
  int PlteEntries = 0;

  uint8_t At(int x, int y) const { return Pixels[static_cast<size_t>(y * Width + x)]; }
};

// The DAC's 6-bit value shown as an 8-bit one, as a VGA-faithful viewer would.
inline constexpr uint8_t Widen6To8(uint8_t v) {
  return static_cast<uint8_t>((v << 2) | (v >> 4));
}

// Reads an indexed PNG (bit depth 1, 2, 4 or 8; packed pixels are spread to one byte each).
// Throws AssetError naming what is wrong, e.g. a truecolour file.
IndexedImage ReadIndexedPng(const std::string& path);

// Writes width x height indices as an 8-bit indexed PNG with the 256-entry PLTE made from
// palette and a tRNS that makes index 255 transparent.
void WriteIndexedPng(const std::string& path, int width, int height,
                     const std::vector<uint8_t>& pixels, const Palette6& palette);

// Writes an 8-bit RGB PNG (three bytes a pixel), for contact sheets and previews.
void WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

// Parses the palette text: lines "NNN RR GG BB" (index 0..255, then 6-bit components), '#'
// starts a comment, blank lines allowed, every index exactly once. Throws AssetError with the
// line number on any breach.
Palette6 ParsePaletteText(const std::string& text);
Palette6 ReadPaletteText(const std::string& path);

// Formats a palette in the same text form, one entry a line.
std::string FormatPaletteText(const Palette6& palette);

// Whole-file helpers that throw AssetError.
std::string ReadTextFile(const std::string& path);
void WriteTextFile(const std::string& path, const std::string& text);

}  // namespace quillex::tools
