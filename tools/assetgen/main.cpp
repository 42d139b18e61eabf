// quillex-assetgen ASSETS_DIR: writes the first versions of pointer.png, pole.png and
// tile.png. After that the PNG files are the source; edit them, not this program.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "common/indexed_png.h"

namespace quillex::tools {
namespace {

// Each row is nine characters: 'B' becomes 0, 'W' 253 and anything else 255, the three indices the
// compiler's pointer rule allows.
std::vector<uint8_t> Pointer() {
  constexpr std::array<const char*, 13> rows = {
      "BB.......", "BWB......", "BWWB.....", "BWWWB....", "BWWWWB...", "BWWWWWB..", "BWWWWWWB.",
      "BWWWWBBBB", "BWBBWB...", "BB.BWWB..", "B...BWB..", "....BWWB.", ".....BBB."};
  std::vector<uint8_t> pixels;
  for (const char* row : rows) {
    for (size_t x = 0; x < 9; ++x) {
      pixels.push_back(row[x] == 'B' ? 0 : row[x] == 'W' ? 253 : 255);
    }
  }
  return pixels;
}

std::vector<uint8_t> Pole() {
  constexpr std::array<uint8_t, 6> top = {97, 123, 131, 123, 97, 255};
  constexpr std::array<uint8_t, 6> nearRing = {97, 125, 139, 123, 97, 255};
  constexpr std::array<uint8_t, 6> ringEdge = {97, 125, 139, 118, 110, 31};
  constexpr std::array<uint8_t, 6> ringMiddle = {97, 125, 139, 118, 118, 31};
  constexpr std::array<uint8_t, 6> plain = {97, 125, 139, 125, 97, 255};
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 64; ++y) {
    // Row 0 alone uses top; rows 1..5, 9, 24 and 28 use nearRing; 6, 8, 25 and 27 use ringEdge; 7
    // and 26 use ringMiddle; every other row is plain.
    const auto& row = y == 0                                     ? top
                      : (y <= 5 || y == 9 || y == 24 || y == 28) ? nearRing
                      : (y == 6 || y == 8 || y == 25 || y == 27) ? ringEdge
                      : (y == 7 || y == 26)                      ? ringMiddle
                                                                 : plain;
    pixels.insert(pixels.end(), row.begin(), row.end());
  }
  return pixels;
}

// A fine grain: smoothed, wrapping noise whose values are ranked and handed out to the five
// greys from dark to light in their fixed amounts, below a fixed first row.
std::vector<uint8_t> Tile() {
  constexpr std::array<uint8_t, 32> first = {0x7F, 0x82, 0x7F, 0x82, 0x82, 0x7F, 0x83, 0x85,
                                             0x7F, 0x83, 0x85, 0x85, 0x83, 0x82, 0x7F, 0x83,
                                             0x7B, 0x83, 0x83, 0x82, 0x7F, 0x83, 0x7B, 0x7F,
                                             0x83, 0x7F, 0x83, 0x7F, 0x82, 0x82, 0x7F, 0x83};
  // Darkest first: 123, 127, 130, 131, 133 with what the first row leaves of each.
  constexpr std::array<std::pair<uint8_t, int>, 5> counts = {
      {{123, 23}, {127, 122}, {130, 187}, {131, 221}, {133, 87}}};
  // Each step is a linear congruential update that wraps modulo 2^32 through uint32_t; bits 16..25
  // give noise values 0..1023.
  uint32_t seed = 0x51EDu;
  std::vector<int> noise(640);
  for (int& n : noise) {
    seed = seed * 1103515245u + 12345u;
    n = static_cast<int>((seed >> 16) & 0x3FF);
  }
  std::vector<int> field(640);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 32; ++x) {
      auto at = [&](int dx, int dy) {
        return noise[static_cast<size_t>(((y + dy + 20) % 20) * 32 + (x + dx + 32) % 32)];
      };
      // The centre counts four times and each of its four neighbours once, with coordinates
      // wrapping at the edges, so values range 0..8184 and the smoothing carries across the tile's
      // seams.
      field[static_cast<size_t>(y * 32 + x)] =
          4 * at(0, 0) + at(1, 0) + at(-1, 0) + at(0, 1) + at(0, -1);
    }
  }
  std::vector<uint8_t> pixels(640, 0);
  // left[c] is a grey's total less what the first row already uses, so the first row and the rest
  // together give exactly the counts LoadTile checks.
  std::array<int, 5> left{};
  for (size_t c = 0; c < counts.size(); ++c) {
    left[c] = counts[c].second -
              static_cast<int>(std::count(first.begin(), first.end(), counts[c].first));
  }
  std::copy(first.begin(), first.end(), pixels.begin());
  // Positions 32..639, every pixel below row 0, sorted by field value; the stable sort keeps ties
  // in position order, so each run gives the same tile.
  std::vector<int> order(608);
  std::iota(order.begin(), order.end(), 32);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return field[static_cast<size_t>(a)] < field[static_cast<size_t>(b)];
  });
  // The lowest field values take the darkest grey until its share is used up, then the next grey,
  // through all 608 positions.
  size_t colour = 0;
  for (const int at : order) {
    while (left[colour] == 0) ++colour;
    pixels[static_cast<size_t>(at)] = counts[colour].first;
    --left[colour];
  }
  return pixels;
}

}  // namespace
}  // namespace quillex::tools

int main(int argc, char** argv) {
  using namespace quillex::tools;
  // The only argument is the assets directory.
  if (argc != 2) {
    std::fprintf(stderr, "usage: quillex-assetgen ASSETS_DIR\n");
    return 2;
  }
  try {
    const std::string dir = argv[1];
    // Only AssetError is caught, from reading palette.txt or writing the files.
    const Palette6 palette = ReadPaletteText(dir + "/palette.txt");
    // The sizes written are the ones the compiler checks: 9 x 13, 6 x 64 and 32 x 20.
    WriteIndexedPng(dir + "/pointer.png", 9, 13, Pointer(), palette);
    WriteIndexedPng(dir + "/pole.png", 6, 64, Pole(), palette);
    WriteIndexedPng(dir + "/tile.png", 32, 20, Tile(), palette);
  } catch (const AssetError& error) {
    std::fprintf(stderr, "quillex-assetgen: %s\n", error.what());
    return 1;
  }
  return 0;
}
