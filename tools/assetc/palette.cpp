// The palette: 256 six-bit colours, of which the show fixes the interface colours and a few
// picture colours that its tables depend on.
#include <array>
#include <filesystem>

#include "assetc/assetc.h"

namespace quillex::assetc {
namespace {

struct Pinned {
  int Index;
  uint8_t R, G, B;
};

constexpr std::array<Pinned, 58> PinnedEntries = {{
    {0, 0, 0, 0},      {1, 2, 2, 4},      {2, 4, 2, 2},      {100, 30, 30, 30}, {202, 57, 57, 59},
    {203, 55, 57, 61}, {204, 0, 0, 0},    {205, 1, 1, 1},    {206, 3, 3, 3},    {207, 5, 4, 5},
    {208, 7, 5, 6},    {209, 10, 6, 8},   {210, 12, 7, 9},   {211, 15, 8, 11},  {212, 18, 9, 12},
    {213, 22, 10, 13}, {214, 25, 11, 13}, {215, 29, 12, 13}, {216, 32, 13, 13}, {217, 36, 15, 13},
    {218, 40, 17, 12}, {219, 44, 19, 11}, {220, 48, 22, 9},  {221, 52, 25, 8},  {222, 55, 29, 5},
    {223, 59, 33, 3},  {224, 0, 0, 0},    {225, 0, 0, 62},   {226, 15, 15, 15}, {227, 31, 31, 62},
    {228, 23, 23, 23}, {229, 39, 39, 62}, {230, 33, 33, 33}, {231, 46, 46, 62}, {232, 42, 42, 42},
    {233, 54, 54, 62}, {234, 52, 52, 52}, {235, 62, 62, 62}, {236, 39, 0, 0},   {237, 46, 0, 0},
    {238, 54, 0, 0},   {239, 62, 0, 0},   {240, 0, 39, 0},   {241, 0, 46, 0},   {242, 0, 54, 0},
    {243, 0, 62, 0},   {244, 0, 0, 39},   {245, 0, 0, 46},   {246, 0, 0, 54},   {247, 0, 0, 62},
    {248, 0, 0, 0},    {249, 0, 0, 0},    {250, 0, 0, 0},    {251, 0, 0, 0},    {252, 0, 0, 0},
    {253, 63, 63, 63}, {254, 15, 40, 49}, {255, 63, 63, 0},
}};

void SetEntry(tools::Palette6& palette, int index, uint8_t r, uint8_t g, uint8_t b) {
  const size_t at = static_cast<size_t>(index) * 3;
  palette[at] = r;
  palette[at + 1] = g;
  palette[at + 2] = b;
}

// Until the picture's colours exist: a slightly blue grey ramp through the pinned points.
tools::Palette6 StandInPalette() {
  tools::Palette6 palette{};
  for (int i = 0; i < 204; ++i) {
    const auto level = static_cast<uint8_t>(i * 57 / 203);
    SetEntry(palette, i, level, level, static_cast<uint8_t>(level + (level < 61 ? 2 : 0)));
  }
  for (const Pinned& p : PinnedEntries) SetEntry(palette, p.Index, p.R, p.G, p.B);
  return palette;
}

}  // namespace

tools::Palette6 LoadPalette(const std::string& dir, std::vector<std::string>& standIns) {
  const std::string name = "palette.txt";
  if (!std::filesystem::exists(dir + "/" + name)) {
    standIns.push_back(name);
    return StandInPalette();
  }
  tools::Palette6 palette{};
  try {
    palette = tools::ReadPaletteText(dir + "/" + name);
  } catch (const tools::AssetError& error) {
    Refuse(name, error.what());
  }
  for (const Pinned& p : PinnedEntries) {
    const size_t at = static_cast<size_t>(p.Index) * 3;
    if (palette[at] != p.R || palette[at + 1] != p.G || palette[at + 2] != p.B) {
      Refuse(name, "entry " + std::to_string(p.Index) + " must be " + std::to_string(p.R) + " " +
                       std::to_string(p.G) + " " + std::to_string(p.B));
    }
  }
  return palette;
}

}  // namespace quillex::assetc
