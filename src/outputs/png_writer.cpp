#include "outputs/png_writer.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "monitor/scan_out.h"
#include "outputs/output_file.h"

namespace quillex::host {
namespace {

void Append(png_structp png, png_bytep data, size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

void NoFlush(png_structp) {}

// The library's own messages never reach the user: encoding to memory cannot fail but for
// memory, and writing the bytes is ours.
[[noreturn]] void Quiet(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void QuietWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp; everything it touches lives in this one function so no
// C++ object with a destructor is jumped over.
// A frame (320 x 200) carries its pixel shape; other sizes have square pixels.
void Encode(std::vector<uint8_t>* out, const uint8_t* pixels, int width, int height,
            const png_color* palette) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Quiet, QuietWarning);
  if (png == nullptr) return;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return;
  }
  png_set_write_fn(png, out, Append, NoFlush);
  // Frames are written by the thousand; a light deflate keeps the run fast.
  png_set_compression_level(png, 3);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 256);
  // Pixels per unit, no unit: 6 across and 5 down make each pixel 5 wide by 6 tall.
  if (width == 320 && height == 200) png_set_pHYs(png, info, 6, 5, PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, pixels + static_cast<size_t>(y) * width);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
}

}  // namespace

std::string FrameFileName(const std::string& dir, uint16_t tick) {
  char name[32];
  std::snprintf(name, sizeof name, "tick-%05u.png", static_cast<unsigned>(tick));
  return dir + "/" + name;
}

void EncodeIndexedPng(const uint8_t* pixels, const uint8_t* dac6, std::vector<uint8_t>& out) {
  EncodeIndexedPng(pixels, 320, 200, dac6, out);
}

void EncodeIndexedPng(const uint8_t* pixels, int width, int height, const uint8_t* dac6,
                      std::vector<uint8_t>& out) {
  png_color palette[256];
  for (int i = 0; i < 256; ++i) {
    palette[i] = {Dac6To8(dac6[3 * i]), Dac6To8(dac6[3 * i + 1]), Dac6To8(dac6[3 * i + 2])};
  }
  Encode(&out, pixels, width, height, palette);
}

int WritePngFile(const std::string& path, const uint8_t* pixels, const uint8_t* dac6) {
  return WritePngFile(path, pixels, 320, 200, dac6);
}

int WritePngFile(const std::string& path, const uint8_t* pixels, int width, int height,
                 const uint8_t* dac6) {
  std::vector<uint8_t> bytes;
  bytes.reserve(32768);
  EncodeIndexedPng(pixels, width, height, dac6, bytes);
  if (bytes.empty()) return ENOMEM;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int error = WriteAll(fd, bytes.data(), bytes.size());
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) unlink(path.c_str());
  return error;
}

}  // namespace quillex::host
