// The wallpaper tile: a fine grey texture of five colours in fixed amounts.
#include <array>
#include <map>

#include "assetc/assetc.h"

namespace quillex::assetc {
namespace {

constexpr std::array<uint8_t, 32> FirstRow = {
    0x7F, 0x82, 0x7F, 0x82, 0x82, 0x7F, 0x83, 0x85, 0x7F, 0x83, 0x85, 0x85, 0x83, 0x82, 0x7F, 0x83,
    0x7B, 0x83, 0x83, 0x82, 0x7F, 0x83, 0x7B, 0x7F, 0x83, 0x7F, 0x83, 0x7F, 0x82, 0x82, 0x7F, 0x83};

// The counts total 640, the whole 32 x 20 tile, so with no other colour allowed each count must
// match exactly.
const std::map<int, int> ColourCounts = {{123, 23}, {127, 122}, {130, 187}, {131, 221}, {133, 87}};

}  // namespace

std::vector<uint8_t> LoadTile(const std::string& dir, const tools::Palette6& palette) {
  const std::string name = "tile.png";
  SpriteData tile = LoadIndexedAsset(dir, name, 32, 20, palette);
  std::map<int, int> counts;
  // A foreign colour is refused before any count is compared.
  for (const uint8_t c : tile.Pixels) {
    if (ColourCounts.count(c) == 0) {
      Refuse(name, "colour " + std::to_string(c) + "; allowed: 123, 127, 130, 131, 133");
    }
    ++counts[c];
  }
  for (const auto& [colour, count] : ColourCounts) {
    if (counts[colour] != count) {
      Refuse(name, "colour " + std::to_string(colour) + " appears " +
                       std::to_string(counts[colour]) + " times, must appear " +
                       std::to_string(count));
    }
  }
  // The first 32 pixels, row 0, must match FirstRow one by one.
  for (size_t x = 0; x < FirstRow.size(); ++x) {
    if (tile.Pixels[x] != FirstRow[x]) {
      Refuse(name,
             "first row, column " + std::to_string(x) + " must be " + std::to_string(FirstRow[x]));
    }
  }
  return tile.Pixels;
}

}  // namespace quillex::assetc
