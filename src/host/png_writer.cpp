#include "host/png_writer.h"

#include <png.h>

#include <cstdio>

#include "host/output_check.h"
#include "host/scan_out.h"

namespace quillex::host {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

// libpng reports errors by longjmp; everything it touches lives in this one function so no
// C++ object with a destructor is jumped over.
bool Encode(std::FILE* file, const uint8_t* pixels, const png_color* palette) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  // Frames are written by the thousand; a light deflate keeps the run fast.
  png_set_compression_level(png, 3);
  png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 256);
  // The pixels are 5 wide by 6 tall on a 4:3 monitor.
  png_set_pHYs(png, info, 6, 5, PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  for (int y = 0; y < kHeight; ++y) {
    png_write_row(png, pixels + y * kWidth);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string FrameFileName(const std::string& dir, uint16_t tick) {
  char name[32];
  std::snprintf(name, sizeof name, "tick-%05u.png", static_cast<unsigned>(tick));
  return dir + "/" + name;
}

bool WriteIndexedPng(const std::string& path, const uint8_t* pixels, const uint8_t* dac6) {
  png_color palette[256];
  for (int i = 0; i < 256; ++i) {
    palette[i] = {Dac6To8(dac6[3 * i]), Dac6To8(dac6[3 * i + 1]), Dac6To8(dac6[3 * i + 2])};
  }
  const std::string partial = PartialPath(path);
  std::FILE* file = std::fopen(partial.c_str(), "wb");
  if (file == nullptr) return false;
  const bool encoded = Encode(file, pixels, palette);
  const bool closed = std::fclose(file) == 0;
  if (!encoded || !closed) {
    std::remove(partial.c_str());
    return false;
  }
  return CommitPartial(partial, path);
}

}  // namespace quillex::host
