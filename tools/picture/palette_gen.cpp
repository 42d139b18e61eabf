// Writes the show's palette text: picture colours 0..203 made by rule, then the interface
// colours 204..255 and the few pinned picture colours, as carried/colours.h fixes them.
//
// The picture colours climb from black to a pale blue-white. Between the neutral greys that
// the colour tables rely on sit slightly cool and slightly warm neighbours of the same
// brightness, so shaded plastic can be dithered without visible banding. Whether a colour may
// be a neutral grey is decided by the grey lookup the show builds: the highest grey index of a
// brightness wins, and some brightnesses must stay without a grey of their own.
//
// Usage: quillex-palette-gen <out palette.txt>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "carried/colours.h"

namespace {

struct Rgb {
  int R, G, B;
};

// The grey the show will look up for every brightness 0..63. Repeats mark brightnesses
// that have no grey and borrow the one below.
constexpr std::array<int, 64> kGreyIndex = {
    252, 205, 2,   206, 207, 5,   208, 7,   11,  11,  16,  16,  25,  26,  33,  226,
    39,  40,  46,  50,  56,  59,  66,  228, 74,  77,  84,  89,  95,  96,  105, 108,
    113, 230, 123, 127, 131, 135, 139, 141, 146, 149, 232, 160, 162, 164, 168, 171,
    176, 179, 182, 187, 234, 192, 192, 197, 197, 202, 202, 202, 202, 202, 235, 253};

constexpr int kPictureColours = 204;

bool IsBorrowed(int level) {
  return level > 0 && kGreyIndex[level] == kGreyIndex[level - 1];
}

// A neutral grey at `index` of brightness `level` keeps the lookup intact only when a later
// (or the same) entry owns that brightness.
bool MayBeGrey(int index, int level) {
  return !IsBorrowed(level) && kGreyIndex[level] >= index;
}

int Clamp(int v) {
  return v < 0 ? 0 : (v > 63 ? 63 : v);
}

// Brightness by index, in thirds of a grey level (the sum of the three components): straight
// lines between the entries that own a grey brightness.
std::array<double, kPictureColours> Brightness() {
  std::vector<std::pair<int, int>> anchors = {{0, 0}};
  for (int level = 1; level < 64; ++level) {
    const int index = kGreyIndex[level];
    if (index < kPictureColours && !IsBorrowed(level)) anchors.push_back({index, 3 * level});
  }
  for (const auto& p : quillex::colours::Pinned)
    if (p.Index == kPictureColours - 1) anchors.push_back({p.Index, p.R + p.G + p.B});
  std::array<double, kPictureColours> out{};
  for (size_t a = 0; a + 1 < anchors.size(); ++a) {
    const auto [i0, s0] = anchors[a];
    const auto [i1, s1] = anchors[a + 1];
    for (int i = i0; i <= i1; ++i)
      out[static_cast<size_t>(i)] = s0 + (s1 - s0) * static_cast<double>(i - i0) / (i1 - i0);
  }
  return out;
}

bool Grey(const Rgb& c) {
  return std::abs(c.R - c.G) <= 2 && std::abs(c.G - c.B) <= 2;
}
int Level(const Rgb& c) {
  return (c.R + c.G + c.B) / 3;
}
bool Same(const Rgb& a, const Rgb& b) {
  return a.R == b.R && a.G == b.G && a.B == b.B;
}

enum class Tint { Cool, Warm, Neutral };

// A colour whose components add up to `sum`. Neutral spreads the remainder onto blue first,
// which gives greys a third of a level apart; the tints lean three steps or more to blue or
// red, and a little more in the highlights, as lit plastic picks up the colour of its light.
Rgb Tinted(int sum, Tint tint) {
  const int base = sum / 3, rest = sum % 3;
  const int t = 3 + base / 28;
  switch (tint) {
    case Tint::Cool:
      return {Clamp(base - t + rest), base, Clamp(base + t)};
    case Tint::Warm:
      return {Clamp(base + t), base, Clamp(base - t + rest)};
    default:
      return {base, base + (rest > 1), base + (rest > 0)};
  }
}

Rgb PictureColour(int index, double brightness) {
  const int sum = static_cast<int>(brightness + 0.5);
  if (sum % 3 == 0 && kGreyIndex[sum / 3] == index) return Tinted(sum, Tint::Neutral);
  const Tint tint = static_cast<Tint>(index % 3);
  Rgb c = Tinted(sum, tint);
  // Neutral where the lookup forbids it: lean cool instead, the picture's key light is cool.
  if (Grey(c) && !MayBeGrey(index, Level(c))) c = Tinted(sum, Tint::Cool);
  return c;
}

std::array<Rgb, 256> MakePalette() {
  const auto brightness = Brightness();
  std::array<Rgb, 256> pal{};
  for (int i = 0; i < kPictureColours; ++i)
    pal[static_cast<size_t>(i)] = PictureColour(i, brightness[static_cast<size_t>(i)]);
  // The pinned picture colours first, so the repeats below steer around them.
  for (const auto& p : quillex::colours::Pinned)
    if (p.Index < kPictureColours) pal[p.Index] = {p.R, p.G, p.B};
  // A colour twice is a colour lost: nudge repeats along green, which keeps their tint.
  for (size_t i = 3; i < kPictureColours; ++i)
    for (size_t j = 0; j < i; ++j)
      if (Same(pal[i], pal[j]) && i != 100) {
        pal[i].G = Clamp(pal[i].G + (Grey(pal[i]) ? 0 : 1));
        if (Grey(pal[i])) pal[i].B = Clamp(pal[i].B + 1);
        j = 0;
      }
  for (const auto& p : quillex::colours::Pinned)
    if (p.Index >= kPictureColours) pal[p.Index] = {p.R, p.G, p.B};
  return pal;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <out palette.txt>\n", argv[0]);
    return 2;
  }
  const auto pal = MakePalette();
  FILE* f = std::fopen(argv[1], "w");
  if (!f) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(f,
               "# The show's palette: index, then red, green, blue as 6-bit DAC values.\n"
               "# 0..203 picture colours (made by tools/picture/palette_gen.cpp), 204..223 fire,\n"
               "# 224..255 interface colours.\n");
  for (int i = 0; i < 256; ++i) {
    const Rgb& c = pal[static_cast<size_t>(i)];
    std::fprintf(f, "%03d %2d %2d %2d\n", i, c.R, c.G, c.B);
  }
  return std::fclose(f) == 0 ? 0 : 1;
}
