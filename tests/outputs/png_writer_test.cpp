/*
 * Tests the PNG writer by decoding its output with libpng from an in-memory copy of the file.
 * ReadPng makes ReadBytes libpng's read callback over a Cursor and fills a DecodedPng with the
 * header, palette, pHYs values and one byte per pixel. If libpng raises an error, it returns an
 * empty DecodedPng instead. The first test writes a 320 x 200 frame and checks its name, pixels,
 * aspect and expanded palette; the second checks that a failed write leaves nothing and that frame
 * names are zero-padded.
 */
#include "outputs/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"

namespace quillex::host {
namespace {

using testing::TempDir;

struct DecodedPng {
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
  std::vector<png_color> palette;
  std::vector<uint8_t> pixels;
  png_uint_32 pixelsPerUnitX = 0, pixelsPerUnitY = 0;
  // Starts at -1 rather than 0, so a file with no pHYs chunk differs from PNG_RESOLUTION_UNKNOWN,
  // which is 0.
  int physUnit = -1;
};

// libpng's reads, from the file's bytes in memory.
struct Cursor {
  const std::string& bytes;
  size_t at = 0;
};
void ReadBytes(png_structp png, png_bytep data, size_t size) {
  auto& cursor = *static_cast<Cursor*>(png_get_io_ptr(png));
  // Compares against the bytes left rather than at + size, so the check cannot overflow; png_error
  // jumps back to ReadPng's setjmp.
  if (size > cursor.bytes.size() - cursor.at) png_error(png, "the file ends early");
  std::memcpy(data, cursor.bytes.data() + cursor.at, size);
  cursor.at += size;
}

DecodedPng ReadPng(const std::string& path) {
  const std::string bytes = testing::ReadFile(path);
  Cursor cursor{bytes};
  DecodedPng out;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng jumps here on any read error, so a short or broken file yields zero width and height
  // and the checks below fail.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return DecodedPng{};
  }
  png_set_read_fn(png, &cursor, ReadBytes);
  png_read_info(png, info);
  png_get_pHYs(png, info, &out.pixelsPerUnitX, &out.pixelsPerUnitY, &out.physUnit);
  png_get_IHDR(png, info, &out.width, &out.height, &out.bitDepth, &out.colourType, nullptr, nullptr,
               nullptr);
  png_colorp palette = nullptr;
  int entries = 0;
  png_get_PLTE(png, info, &palette, &entries);
  out.palette.assign(palette, palette + entries);
  // One byte per pixel holds only for 8-bit indexed images; row y starts at y * width.
  out.pixels.resize(size_t{out.width} * out.height);
  for (png_uint_32 y = 0; y < out.height; ++y)
    png_read_row(png, &out.pixels[y * out.width], nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return out;
}

TEST(PngWriter, RoundTripsPixelsAndExpandsTheDac) {
  std::vector<uint8_t> pixels(64000);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + i / 320);
  std::array<uint8_t, 768> dac{};
  for (size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<uint8_t>(i % 64);
  // Sets the first palette entry to 0, 63 and 32 so its expansion can be checked against known
  // values.
  dac[0] = 0;
  dac[1] = 63;
  dac[2] = 32;

  TempDir dir;
  const std::string path = FrameFileName(dir.Path(), 75);
  EXPECT_EQ(path, dir.Path("tick-00075.png"));
  ASSERT_EQ(WritePngFile(path, pixels.data(), dac.data()), 0);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"tick-00075.png"});

  const DecodedPng png = ReadPng(path);
  EXPECT_EQ(png.width, 320u);
  EXPECT_EQ(png.height, 200u);
  EXPECT_EQ(png.bitDepth, 8);
  EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png.pixels, pixels);
  // Each pixel 5 wide by 6 tall, so 320 x 200 shows at 4:3.
  EXPECT_EQ(png.pixelsPerUnitX, 6u);
  EXPECT_EQ(png.pixelsPerUnitY, 5u);
  EXPECT_EQ(png.physUnit, PNG_RESOLUTION_UNKNOWN);
  ASSERT_EQ(png.palette.size(), 256u);
  // 6-bit full scale maps to 8-bit full scale: 0 -> 0, 63 -> 255, 32 -> 130.
  EXPECT_EQ(png.palette[0].red, 0);
  EXPECT_EQ(png.palette[0].green, 255);
  EXPECT_EQ(png.palette[0].blue, 130);
  for (size_t i = 3; i < 768; ++i) {
    const png_color& c = png.palette[i / 3];
    const uint8_t got = i % 3 == 0 ? c.red : i % 3 == 1 ? c.green : c.blue;
    // The 6-bit value is shifted left by 2 and its top two bits fill the low bits, so 32 gives 128
    // | 2 = 130 and 63 gives 252 | 3 = 255.
    EXPECT_EQ(got, (dac[i] << 2) | (dac[i] >> 4)) << i;
  }
}

TEST(PngWriter, FailureLeavesNothing) {
  TempDir dir;
  std::vector<uint8_t> pixels(64000), dac(768);
  // The parent folder does not exist, so the write reports ENOENT and must leave no file behind.
  EXPECT_EQ(WritePngFile(dir.Path("missing/tick-00001.png"), pixels.data(), dac.data()), ENOENT);
  EXPECT_TRUE(dir.Entries().empty());
  // Names pad to five digits, from 0 up to 65535.
  EXPECT_EQ(FrameFileName("f", 65535), "f/tick-65535.png");
  EXPECT_EQ(FrameFileName("f", 0), "f/tick-00000.png");
}

}  // namespace
}  // namespace quillex::host
