// Draws the show's small sprites in palette indices: the waving flag, the plate behind the
// "Suggested Serving" picture and the bezel over the "Expected Result" window.
//
// Usage: quillex-sprite-gen <palette.txt> <assets dir> [preview dir]
// The previews, if asked for, are RGB copies at four times the size.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/indexed_png.h"

namespace {

using quillex::tools::Palette6;

constexpr uint8_t kClear = 255;

struct Sprite {
  int Width, Height;
  std::vector<uint8_t> Pixels;

  Sprite(int w, int h, uint8_t fill)
      : Width(w), Height(h), Pixels(static_cast<size_t>(w * h), fill) {}
  uint8_t& At(int x, int y) { return Pixels[static_cast<size_t>(y * Width + x)]; }
};

// A 4 x 4 ordered-dither threshold in 0..1, so shading steps break up evenly.
double Bayer(int x, int y) {
  static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (m[y & 3][x & 3] + 0.5) / 16.0;
}

// ---- Flag: three bands with soft diagonal folds, the way cloth creases on a pole.

double Fold(int x, int y) {
  return std::sin(x * 0.33 + y * 0.16) * 0.7 + std::sin(x * 0.11 - y * 0.09 + 1.3) * 0.3;
}

Sprite MakeFlag() {
  Sprite flag(52, 28, 235);
  for (int y = 0; y < 28; ++y)
    for (int x = 0; x < 52; ++x) {
      const double f = Fold(x, y), d = Bayer(x, y);
      uint8_t& p = flag.At(x, y);
      if (y <= 8) {
        // White cloth: creases in the palest greys, deeper in the fold's trough.
        const double depth = -f - 0.35;
        p = depth <= d * 0.6 ? 235 : depth < 0.25 ? 202 : depth < 0.4 ? 192 : 182;
      } else if (y <= 18) {
        p = f < -0.2 - d * 0.4 ? 245 : f > 0.8 + d * 0.3 ? 225 : 246;
      } else {
        p = f < -0.2 - d * 0.4 ? 237 : 238;
      }
    }
  flag.At(3, 2) = 234;    // a speck of dirt near the hoist
  flag.At(40, 13) = 244;  // one thread of the deepest blue
  return flag;
}

// ---- Plate: seen from straight above, a flat well inside a sloping wall and a broad rim.

Sprite MakePlate() {
  Sprite plate(103, 85, kClear);
  const double cx = 51.5, cy = 42.5, rx = 51.5, ry = 42.5;
  for (int y = 0; y < 85; ++y)
    for (int x = 0; x < 103; ++x) {
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      const double r = std::sqrt(dx * dx + dy * dy);
      if (r > 1.0) continue;
      // Light from the upper left: the wall facing it is bright, the far wall in shade.
      const double facing = r > 0 ? -(dx + dy) / (r * std::sqrt(2.0)) : 0;
      const double d = Bayer(x, y);
      uint8_t c;
      if (r > 0.86)
        c = 234;
      else if (r > 0.8)
        c = facing > 0.2 ? 171 : 149;
      else if (r > 0.7)
        c = -facing * 0.5 + 0.5 > d ? 171 : 162;
      else
        c = (0.3 + 0.25 * (-(dx + dy))) > d ? 171 : 162;
      plate.At(x, y) = c;
    }
  // Small marks: crumbs in the well, and the rim's own sheen at upper left.
  const int crumbs[][2] = {{40, 35}, {58, 47}, {47, 52}, {63, 33}, {36, 48}};
  for (const auto& c : crumbs) plate.At(c[0], c[1]) = 139;
  for (int i = 0; i < 10; ++i) plate.At(18 + i, 12 - i / 3) = 197;
  return plate;
}

// ---- Overlay: a bevelled bezel with a window for the picture and a small indicator.

constexpr int kOpenLeft = 13, kOpenRight = 90, kOpenTop = 11, kOpenBottom = 44;

Sprite MakeOverlay() {
  Sprite bezel(104, 56, 163);
  for (int y = 0; y < 56; ++y)
    for (int x = 0; x < 104; ++x) {
      uint8_t& p = bezel.At(x, y);
      // A recessed band around the opening in the cooler grey.
      if (x >= kOpenLeft - 5 && x <= kOpenRight + 5 && y >= kOpenTop - 4 && y <= kOpenBottom + 4)
        p = 167;
      // Outer bevel: lit top and left, shaded bottom and right.
      if (x == 0 || y == 0)
        p = 187;
      else if (x == 103 || y == 55)
        p = 131;
      else if (x == 1 || y == 1)
        p = 176;
      else if (x == 102 || y == 54)
        p = 146;
    }
  // The recess edge and the opening's own bevel: shaded top and left, lit bottom and right.
  for (int x = kOpenLeft - 5; x <= kOpenRight + 5; ++x) {
    bezel.At(x, kOpenTop - 4) = 146;
    bezel.At(x, kOpenBottom + 4) = 182;
  }
  for (int y = kOpenTop - 4; y <= kOpenBottom + 4; ++y) {
    bezel.At(kOpenLeft - 5, y) = 146;
    bezel.At(kOpenRight + 5, y) = 182;
  }
  for (int x = kOpenLeft - 1; x <= kOpenRight + 1; ++x) {
    bezel.At(x, kOpenTop - 1) = 131;
    bezel.At(x, kOpenBottom + 1) = 187;
  }
  for (int y = kOpenTop - 1; y <= kOpenBottom + 1; ++y) {
    bezel.At(kOpenLeft - 1, y) = 131;
    bezel.At(kOpenRight + 1, y) = 187;
  }
  for (int y = kOpenTop; y <= kOpenBottom; ++y)
    for (int x = kOpenLeft; x <= kOpenRight; ++x) bezel.At(x, y) = kClear;
  // The indicator: a framed strip; the window's progress bar runs along it.
  for (int x = 12; x <= 30; ++x) bezel.At(x, 3) = bezel.At(x, 5) = 231;
  bezel.At(12, 4) = bezel.At(30, 4) = 231;
  for (int x = 13; x <= 29; ++x)
    bezel.At(x, 4) = x <= 14 ? 238 : (x - 15) % 2 == 0 ? 233 : x <= 22 ? 241 : 239;
  // Two small buttons on the chin, and screws in the corners.
  for (int b = 0; b < 2; ++b)
    for (int x = 72 + b * 10; x < 79 + b * 10; ++x) {
      bezel.At(x, 51) = 187;
      bezel.At(x, 52) = 146;
    }
  const int screws[][2] = {{4, 4}, {99, 4}, {4, 51}, {99, 51}};
  for (const auto& s : screws) {
    bezel.At(s[0], s[1]) = 139;
    bezel.At(s[0] + 1, s[1] + 1) = 182;
  }
  return bezel;
}

void Save(const std::string& dir, const std::string& name, Sprite& s, const Palette6& pal,
          const char* previewDir) {
  quillex::tools::WriteIndexedPng(dir + "/" + name, s.Width, s.Height, s.Pixels, pal);
  if (previewDir == nullptr) return;
  constexpr int zoom = 4;
  std::vector<uint8_t> rgb(static_cast<size_t>(s.Width * s.Height * zoom * zoom * 3));
  for (int y = 0; y < s.Height * zoom; ++y)
    for (int x = 0; x < s.Width * zoom; ++x) {
      const int index = s.At(x / zoom, y / zoom);
      for (int c = 0; c < 3; ++c)
        rgb[static_cast<size_t>((y * s.Width * zoom + x) * 3 + c)] =
            index == kClear ? uint8_t{40}
                            : quillex::tools::Widen6To8(pal[static_cast<size_t>(3 * index + c)]);
    }
  quillex::tools::WriteRgbPng(std::string(previewDir) + "/" + name, s.Width * zoom, s.Height * zoom,
                              rgb);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <palette.txt> <assets dir> [preview dir]\n", argv[0]);
    return 2;
  }
  try {
    const Palette6 pal = quillex::tools::ReadPaletteText(argv[1]);
    const char* preview = argc > 3 ? argv[3] : nullptr;
    Sprite flag = MakeFlag(), plate = MakePlate(), overlay = MakeOverlay();
    Save(argv[2], "flag.png", flag, pal, preview);
    Save(argv[2], "plate.png", plate, pal, preview);
    Save(argv[2], "overlay.png", overlay, pal, preview);
  } catch (const quillex::tools::AssetError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
