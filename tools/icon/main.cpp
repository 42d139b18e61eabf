// quillex-icon OUTDIR SIZE...: the program's icon at each size, OUTDIR/SIZE/quillex.png, drawn
// from the carried picture through the carried palette. The picture is shown as a 4:3 monitor
// shows it (each pixel 5 wide by 6 tall), centred on a clear square.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "carried/carried.h"
#include "common/indexed_png.h"

namespace quillex::tools {
namespace {

constexpr uint8_t Clear = 255;
constexpr double PixelAspect = 6.0 / 5.0;  // height over width of one picture pixel at 4:3
constexpr int Samples = 8;                 // per output pixel, in each direction

struct Box {
  int left, top, right, bottom;  // right and bottom exclusive
};

uint8_t PictureAt(int x, int y) {
  return carried::Picture[4 + y * carried::PictureWidth + x];
}

// The smallest box holding every pixel that is not clear.
Box Content() {
  Box box{carried::PictureWidth, carried::PictureHeight, 0, 0};
  for (int y = 0; y < carried::PictureHeight; ++y) {
    for (int x = 0; x < carried::PictureWidth; ++x) {
      if (PictureAt(x, y) == Clear) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
             std::max(box.bottom, y + 1)};
    }
  }
  return box;
}

// RGBA, each output pixel the average of Samples x Samples points of the picture, weighted by
// their cover so that edges fade into the clear background instead of darkening.
std::vector<uint8_t> Render(int size) {
  const Box box = Content();
  const double width = box.right - box.left;
  const double height = (box.bottom - box.top) * PixelAspect;
  const double margin = size / 16.0;
  const double scale = (size - 2 * margin) / std::max(width, height);
  const double originX = (size - width * scale) / 2;
  const double originY = (size - height * scale) / 2;

  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  for (int oy = 0; oy < size; ++oy) {
    for (int ox = 0; ox < size; ++ox) {
      double sum[3] = {0, 0, 0};
      int covered = 0;
      for (int sy = 0; sy < Samples; ++sy) {
        for (int sx = 0; sx < Samples; ++sx) {
          const double px = (ox + (sx + 0.5) / Samples - originX) / scale;
          const double py = (oy + (sy + 0.5) / Samples - originY) / scale / PixelAspect;
          if (px < 0 || py < 0 || px >= width || py >= box.bottom - box.top) continue;
          const uint8_t index =
              PictureAt(box.left + static_cast<int>(px), box.top + static_cast<int>(py));
          if (index == Clear) continue;
          for (int c = 0; c < 3; ++c) sum[c] += Widen6To8(carried::WorkPalette[3 * index + c]);
          ++covered;
        }
      }
      uint8_t* out = &rgba[(static_cast<size_t>(oy) * size + ox) * 4];
      for (int c = 0; c < 3; ++c) {
        out[c] = covered == 0 ? 0 : static_cast<uint8_t>(sum[c] / covered + 0.5);
      }
      out[3] = static_cast<uint8_t>((covered * 255 + Samples * Samples / 2) / (Samples * Samples));
    }
  }
  return rgba;
}

bool WriteRgba(const std::string& path, int size, const std::vector<uint8_t>& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  const bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
  if (!ok) std::fprintf(stderr, "quillex-icon: %s: %s\n", path.c_str(), image.message);
  png_image_free(&image);
  return ok;
}

}  // namespace
}  // namespace quillex::tools

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: quillex-icon OUTDIR SIZE...\n");
    return 2;
  }
  const std::filesystem::path outdir = argv[1];
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 8 || size > 1024) {
      std::fprintf(stderr, "quillex-icon: size must be 8..1024: %s\n", argv[i]);
      return 2;
    }
    const std::filesystem::path folder = outdir / argv[i];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
      std::fprintf(stderr, "quillex-icon: %s: %s\n", folder.c_str(), error.message().c_str());
      return 1;
    }
    if (!quillex::tools::WriteRgba(folder / "quillex.png", size, quillex::tools::Render(size))) {
      return 1;
    }
  }
  return 0;
}
