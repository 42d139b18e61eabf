// Pictures and sprites: indexed PNG files whose pixel values are palette indices.
#include <array>
#include <cstdio>
#include <functional>
#include <set>

#include "assetc/assetc.h"

namespace quillex::assetc {
namespace {

// Index 255 marks a clear pixel in every sprite rule here.
constexpr uint8_t Transparent = 255;

std::string At(int x, int y) {
  char text[32];
  std::snprintf(text, sizeof text, "(%d, %d)", x, y);
  return text;
}

// Refuses the first pixel whose colour the rule does not allow at its place.
void CheckColours(const std::string& name, const SpriteData& sprite, const std::string& allowed,
                  const std::function<bool(int x, int y, uint8_t colour)>& ok) {
  // Scans row by row, so the refusal names the topmost, then leftmost, bad pixel.
  for (int y = 0; y < sprite.Height; ++y) {
    for (int x = 0; x < sprite.Width; ++x) {
      const uint8_t colour = sprite.Pixels[static_cast<size_t>(y * sprite.Width + x)];
      if (!ok(x, y, colour)) {
        Refuse(name,
               "colour " + std::to_string(colour) + " at " + At(x, y) + "; allowed: " + allowed);
      }
    }
  }
}

SpriteData LoadPicture(const std::string& dir, const tools::Palette6& palette) {
  const std::string name = "picture.png";
  // The picture must be 229 x 161 and use indices 2..203 or the clear index.
  SpriteData picture = LoadIndexedAsset(dir, name, 229, 161, palette);
  CheckColours(name, picture, "2..203 and 255 (transparent)",
               [](int, int, uint8_t c) { return (c >= 2 && c <= 203) || c == Transparent; });
  return picture;
}

SpriteData LoadPointer(const std::string& dir, const tools::Palette6& palette) {
  const std::string name = "pointer.png";
  // The pointer must be 9 x 13 and use only 0, 253 and the clear index.
  SpriteData pointer = LoadIndexedAsset(dir, name, 9, 13, palette);
  CheckColours(name, pointer, "0, 253 and 255 (transparent)",
               [](int, int, uint8_t c) { return c == 0 || c == 253 || c == Transparent; });
  return pointer;
}

// Rows 0..8 white with grey marks, 9..18 blue, 19..27 red; the flag has no holes.
bool FlagColourFits(int y, uint8_t c) {
  // The bands are inclusive: row 8 is still white, 9 starts blue and 19 starts red; 255 is in no
  // band, so any clear pixel fails.
  if (y <= 8) return c == 235 || c == 234 || (c >= 177 && c <= 202);
  if (y <= 18) return c == 246 || c == 245 || c == 225 || c == 244;
  return c == 238 || c == 237;
}

SpriteData LoadFlag(const std::string& dir, const tools::Palette6& palette) {
  const std::string name = "flag.png";
  SpriteData flag = LoadIndexedAsset(dir, name, 52, 28, palette);
  CheckColours(name, flag,
               "rows 0..8 235, 234, 177..202; rows 9..18 246, 245, 225, 244; rows 19..27 238, 237",
               [](int, int y, uint8_t c) { return FlagColourFits(y, c); });
  return flag;
}

SpriteData LoadPole(const std::string& dir, const tools::Palette6& palette) {
  const std::string name = "pole.png";
  SpriteData pole = LoadIndexedAsset(dir, name, 6, 64, palette);
  // Unlike the other sprites, the pole allows 255 but does not require it anywhere.
  static const std::set<int> colours = {31, 97, 110, 118, 123, 125, 131, 139, 255};
  CheckColours(name, pole, "31, 97, 110, 118, 123, 125, 131, 139 and 255 (transparent)",
               [](int, int, uint8_t c) { return colours.count(c) != 0; });
  return pole;
}

// A round plate: clear corners, a solid centre, and on every row at most one unbroken run of
// opaque pixels, so the outline has no notches or holes.
SpriteData LoadPlate(const std::string& dir, const tools::Palette6& palette) {
  const std::string name = "plate.png";
  // Every check below reads pixels directly; that is possible because LoadIndexedAsset has already
  // enforced the 103 x 85 size.
  SpriteData plate = LoadIndexedAsset(dir, name, 103, 85, palette);
  const int w = plate.Width;
  const int h = plate.Height;
  auto pixel = [&](int x, int y) { return plate.Pixels[static_cast<size_t>(y * w + x)]; };
  for (const auto& [x, y] :
       std::array<std::pair<int, int>, 4>{{{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}}) {
    if (pixel(x, y) != Transparent) Refuse(name, "corner " + At(x, y) + " must be transparent");
  }
  // With w 103 and h 85 the centre is pixel (51, 42).
  if (pixel(w / 2, h / 2) == Transparent) Refuse(name, "the centre must be opaque");
  for (int y = 0; y < h; ++y) {
    int runs = 0;
    for (int x = 0; x < w; ++x) {
      // A run starts at an opaque pixel that is first in its row or follows a clear one; a row
      // drawn "..##.##.." holds two runs and is refused, while a fully clear row has none and
      // passes.
      if (pixel(x, y) != Transparent && (x == 0 || pixel(x - 1, y) == Transparent)) ++runs;
    }
    if (runs > 1) Refuse(name, "row " + std::to_string(y) + " has a hole in the plate");
  }
  return plate;
}

// Opaque everywhere but the opening the window picture shows through.
bool InOpening(int x, int y) {
  // Inclusive bounds: the opening is 78 columns by 34 rows.
  return x >= 13 && x <= 90 && y >= 11 && y <= 44;
}

SpriteData LoadOverlay(const std::string& dir, const tools::Palette6& palette) {
  const std::string name = "overlay.png";
  SpriteData overlay = LoadIndexedAsset(dir, name, 104, 56, palette);
  // The equality demands 255 inside the opening and any other index outside it.
  CheckColours(name, overlay, "255 exactly inside columns 13..90, rows 11..44; opaque elsewhere",
               [](int x, int y, uint8_t c) { return (c == Transparent) == InOpening(x, y); });
  return overlay;
}

}  // namespace

SpriteData LoadIndexedAsset(const std::string& dir, const std::string& name, int width, int height,
                            const tools::Palette6& palette) {
  // A missing file is refused before reading, and read errors are reported against the asset's
  // name.
  RequirePresent(dir, name);
  tools::IndexedImage image;
  try {
    image = tools::ReadIndexedPng(dir + "/" + name);
  } catch (const tools::AssetError& error) {
    Refuse(name, error.what());
  }
  // The size is checked before any pixel rule runs, so the callers' indexing of Pixels stays in
  // range.
  if (image.Width != width || image.Height != height) {
    Refuse(name, "size " + std::to_string(image.Width) + " x " + std::to_string(image.Height) +
                     ", must be " + std::to_string(width) + " x " + std::to_string(height));
  }
  // An editor that reorders the palette would change what the indices mean.
  for (const uint8_t index : std::set<uint8_t>(image.Pixels.begin(), image.Pixels.end())) {
    // Each distinct index is compared once; the clear index and indices past the PLTE's entries
    // are not compared.
    if (index == Transparent || index >= image.PlteEntries) continue;
    for (size_t c = 0; c < 3; ++c) {
      // Both Plte and palette hold three values per colour, so colour 10's second value sits at
      // 31.
      const size_t at = size_t{index} * 3 + c;
      // The palette value is passed through Widen6To8 before it is compared with the PLTE byte.
      if (image.Plte[at] != tools::Widen6To8(palette[at])) {
        Refuse(name, "PLTE entry " + std::to_string(index) +
                         " differs from assets/palette.txt (rewrite it with "
                         "quillex-assetc --sync-palette)");
      }
    }
  }
  // Moves the pixels out of the image.
  return SpriteData{image.Width, image.Height, std::move(image.Pixels)};
}

// assets.Palette must already be loaded; the sprites load in this order and the first refusal
// stops the rest.
void LoadSprites(const std::string& dir, AssetSet& assets) {
  assets.Picture = LoadPicture(dir, assets.Palette);
  assets.Pointer = LoadPointer(dir, assets.Palette);
  assets.Flag = LoadFlag(dir, assets.Palette);
  assets.Pole = LoadPole(dir, assets.Palette);
  assets.Plate = LoadPlate(dir, assets.Palette);
  assets.Overlay = LoadOverlay(dir, assets.Palette);
}

}  // namespace quillex::assetc
