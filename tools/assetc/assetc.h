// The asset compiler: reads assets/, checks every asset against its rule and writes the C++
// definitions of the carried data (src/carried/carried.h).
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/indexed_png.h"

namespace quillex::assetc {

// The whole message is one line: "assets/NAME: rule broken: WHAT", or "assets/NAME: missing".
struct RuleBroken : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Refuse(const std::string& asset, const std::string& rule);
// Refuses an asset that is not there at all.
void RequirePresent(const std::string& dir, const std::string& asset);

struct SpriteData {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;
};

struct FontData {
  std::vector<uint8_t> Glyphs;  // 472 bytes of records
  std::vector<uint16_t> Index;  // 95 offsets
  int Width(int code) const { return Glyphs[Index[static_cast<size_t>(code - 33)]]; }
  // Width in pixels of text as the show measures it (glyph gaps, 5 for a space).
  int TextWidth(const std::string& text) const;
};

struct TextLines {
  std::vector<std::string> Greetings;
  std::vector<std::string> Credits;
  std::string Notice;
  std::string Banner;
};

struct AssetSet {
  tools::Palette6 Palette{};
  SpriteData Picture, Pointer, Flag, Pole, Plate, Overlay;
  std::vector<uint8_t> Tile;
  FontData Font;
  TextLines Lines;
  std::vector<int8_t> Sine;
  std::vector<uint8_t> EdgeLevels;
  std::vector<uint8_t> DigitGlyphs;
};

// Each loader reads one asset from dir and refuses it when it breaks its rule.
tools::Palette6 LoadPalette(const std::string& dir);
void LoadSprites(const std::string& dir, AssetSet& assets);
std::vector<uint8_t> LoadTile(const std::string& dir, const tools::Palette6& palette);
FontData LoadFont(const std::string& dir);
TextLines LoadLines(const std::string& dir, const FontData& font);

// Tables made by rule.
std::vector<int8_t> MakeSineTable();
std::vector<uint8_t> MakeEdgeLevels();
std::vector<uint8_t> MakeDigitGlyphs();

// Reads an indexed PNG asset and checks its size and that its PLTE shows the show's colours.
SpriteData LoadIndexedAsset(const std::string& dir, const std::string& name, int width, int height,
                            const tools::Palette6& palette);

std::string EmitCarriedSource(const AssetSet& assets);

}  // namespace quillex::assetc
