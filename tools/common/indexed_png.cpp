/*
 * Reads and writes PNG files and the palette text format for the asset tools. Input files are read
 * whole into memory and fed to libpng through ReadBytes, and encoded PNGs are gathered by
 * WriteBytes into a vector that is written to disk in one go. A PngContext carries the input
 * cursor, the output buffer and the error text. OnError copies libpng's message into it and jumps
 * back to the setjmp in DecodePng or EncodePng, which return that text; the public functions throw
 * it as AssetError. Palette text is parsed line by line, with each index 0..255 required exactly
 * once, and formatted back in the same layout.
 */
#include "common/indexed_png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace quillex::tools {
namespace {

// libpng reports errors by longjmp; everything with a destructor lives in the caller's frame,
// so the jump skips nothing that needs cleaning up.
struct PngContext {
  // Input is set only for reading and Output only for writing; ReadPos counts the input bytes
  // libpng has consumed so far.
  const std::vector<uint8_t>* Input = nullptr;
  size_t ReadPos = 0;
  std::vector<uint8_t>* Output = nullptr;
  // Holds the reason for a failure. It stays unset when libpng fails without going through OnError
  // or the checks in DecodePng, and callers then substitute a generic reason.
  char Message[200] = {};
};

// Installed as libpng's error handler. It keeps the text, truncated to fit Message, and never
// returns: it jumps to the setjmp point in DecodePng or EncodePng.
void OnError(png_structp png, png_const_charp message) {
  auto* context = static_cast<PngContext*>(png_get_error_ptr(png));
  std::snprintf(context->Message, sizeof context->Message, "%s", message);
  png_longjmp(png, 1);
}

// Warnings are dropped, so only fatal errors reach the user.
void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
  // A request that would run past the end is refused, for example 8 bytes at ReadPos 100 of a
  // 104-byte file. An empty file fails this way on the very first read.
  if (context->ReadPos + length > context->Input->size()) png_error(png, "file is truncated");
  std::memcpy(data, context->Input->data() + context->ReadPos, length);
  context->ReadPos += length;
}

void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
  // Each chunk libpng emits is appended here, so the whole PNG exists in memory before
  // WriteBinaryFile opens the destination.
  context->Output->insert(context->Output->end(), data, data + length);
}

// Output is a vector, so there is nothing to flush.
void FlushNothing(png_structp) {}

std::vector<uint8_t> ReadBinaryFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw AssetError("cannot open " + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // The stream state is checked only after the write, so a path that cannot be opened and a failed
  // write both throw the same error.
  if (!out) throw AssetError("cannot write " + path);
}

// Returns an empty string on success, else the reason. `rows` must hold height pointers once
// the header is known, so decoding happens in two calls: header, then pixels.
std::string DecodePng(PngContext& context, IndexedImage& image) {
  // Passing &context as the error pointer is what lets OnError find the Message buffer.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, OnError, OnWarning);
  if (png == nullptr) return "out of memory";
  png_infop info = png_create_info_struct(png);
  // setjmp returns nonzero when OnError or one of the checks below calls png_longjmp. Control
  // resumes here, libpng's structures are freed and the recorded reason is returned.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return context.Message[0] != 0 ? context.Message : "not a readable PNG";
  }
  png_set_read_fn(png, &context, ReadBytes);
  png_read_info(png, info);
  // Only colour type 3 is accepted, because pixel values must be palette indices; the rejected
  // type is named in the message.
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
    std::snprintf(context.Message, sizeof context.Message,
                  "not an indexed PNG (colour type %d, need 3)", png_get_color_type(png, info));
    png_longjmp(png, 1);
  }
  // Rows are read one at a time straight into place, which requires non-interlaced data.
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
    std::snprintf(context.Message, sizeof context.Message, "interlaced PNG not supported");
    png_longjmp(png, 1);
  }
  // Spreads 1, 2 and 4-bit pixels to one byte each, so a 2-bit row of 5 pixels arrives as 5 bytes.
  // png_read_update_info must follow for the change to take effect.
  png_set_packing(png);
  png_read_update_info(png, info);
  image.Width = static_cast<int>(png_get_image_width(png, info));
  image.Height = static_cast<int>(png_get_image_height(png, info));
  png_colorp plte = nullptr;
  int entries = 0;
  // Entries beyond the file's count stay 0 in image.Plte, while PlteEntries records the real
  // count.
  png_get_PLTE(png, info, &plte, &entries);
  image.PlteEntries = entries;
  for (int i = 0; i < entries && i < 256; ++i) {
    image.Plte[static_cast<size_t>(3 * i)] = plte[i].red;
    image.Plte[static_cast<size_t>(3 * i + 1)] = plte[i].green;
    image.Plte[static_cast<size_t>(3 * i + 2)] = plte[i].blue;
  }
  // The pixel store was sized by the caller's limit check below; rows point into it.
  const size_t count = static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height);
  // The 4096 limit caps Pixels at 16 MiB before resize allocates it.
  if (image.Width > 4096 || image.Height > 4096) {
    std::snprintf(context.Message, sizeof context.Message, "picture larger than 4096 x 4096");
    png_longjmp(png, 1);
  }
  image.Pixels.resize(count);
  for (int y = 0; y < image.Height; ++y) {
    // Each row lands at offset y * Width; for example, row 2 of a 10-wide image starts at byte 20.
    png_read_row(png, image.Pixels.data() + static_cast<size_t>(y) * image.Width, nullptr);
  }
  // Consumes the chunks after the image data, so errors there still make the read fail.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return {};
}

// Shared by both writers. Output is always 8-bit and non-interlaced, plte and trans are optional,
// and each row is 3 bytes a pixel for RGB, otherwise 1.
std::string EncodePng(PngContext& context, int width, int height, int colourType,
                      const uint8_t* pixels, const png_color* plte, const png_byte* trans,
                      int transCount) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, OnError, OnWarning);
  if (png == nullptr) return "out of memory";
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return context.Message[0] != 0 ? context.Message : "cannot encode PNG";
  }
  png_set_write_fn(png, &context, WriteBytes, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // When a palette is given, it is always written with 256 entries.
  if (plte != nullptr) png_set_PLTE(png, info, plte, 256);
  if (trans != nullptr) png_set_tRNS(png, info, trans, transCount, nullptr);
  png_write_info(png, info);
  const size_t stride = static_cast<size_t>(width) * (colourType == PNG_COLOR_TYPE_RGB ? 3 : 1);
  for (int y = 0; y < height; ++y) png_write_row(png, pixels + stride * static_cast<size_t>(y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return {};
}

int ParseNumber(const std::string& word, int lineNumber) {
  // Accepts one to three decimal digits only, so the value is 0..999 and std::stoi cannot throw.
  // Signs, spaces inside a word and "0063" are rejected with the line number.
  if (word.empty() || word.size() > 3 ||
      word.find_first_not_of("0123456789") != std::string::npos) {
    throw AssetError("line " + std::to_string(lineNumber) + ": '" + word +
                     "' is not a decimal number");
  }
  return std::stoi(word);
}

}  // namespace

IndexedImage ReadIndexedPng(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadBinaryFile(path);
  // The file bytes live in this frame for the whole decode, because context only points at them.
  PngContext context;
  context.Input = &bytes;
  IndexedImage image;
  const std::string problem = DecodePng(context, image);
  if (!problem.empty()) throw AssetError(problem);
  return image;
}

void WriteIndexedPng(const std::string& path, int width, int height,
                     const std::vector<uint8_t>& pixels, const Palette6& palette) {
  // The size is checked first, so EncodePng can read height rows of width bytes without running
  // past the end of pixels.
  if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    throw AssetError("pixel count does not match " + std::to_string(width) + " x " +
                     std::to_string(height));
  }
  std::array<png_color, 256> plte{};
  for (size_t i = 0; i < 256; ++i) {
    // Each 6-bit DAC value is widened, for example 63 to 255 and 32 to 130.
    plte[i] = {Widen6To8(palette[3 * i]), Widen6To8(palette[3 * i + 1]),
               Widen6To8(palette[3 * i + 2])};
  }
  std::array<png_byte, 256> trans{};
  // Every index is fully opaque except index 255, which gets alpha 0.
  trans.fill(255);
  trans[255] = 0;
  std::vector<uint8_t> out;
  PngContext context;
  context.Output = &out;
  const std::string problem = EncodePng(context, width, height, PNG_COLOR_TYPE_PALETTE,
                                        pixels.data(), plte.data(), trans.data(), 256);
  if (!problem.empty()) throw AssetError(problem);
  WriteBinaryFile(path, out);
}

void WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
  // Three bytes a pixel, so a 2 x 2 picture needs exactly 12 bytes.
  if (rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
    throw AssetError("RGB byte count does not match the size");
  }
  std::vector<uint8_t> out;
  PngContext context;
  context.Output = &out;
  const std::string problem =
      EncodePng(context, width, height, PNG_COLOR_TYPE_RGB, rgb.data(), nullptr, nullptr, 0);
  if (!problem.empty()) throw AssetError(problem);
  WriteBinaryFile(path, out);
}

Palette6 ParsePaletteText(const std::string& text) {
  Palette6 palette{};
  // Records which indices have been given, catching duplicates during the scan and gaps after it.
  std::array<bool, 256> seen{};
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  while (std::getline(lines, line)) {
    ++lineNumber;
    // Everything from the first '#' on is a comment. A line that holds only a comment then has no
    // fields and is skipped like a blank one.
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    if (fields.empty()) continue;
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    if (fields.size() != 4) throw AssetError(where + "expected 'index red green blue'");
    const int index = ParseNumber(fields[0], lineNumber);
    // The index is bounded before it subscripts seen or palette.
    if (index > 255) throw AssetError(where + "index " + fields[0] + " is above 255");
    if (seen[static_cast<size_t>(index)]) {
      throw AssetError(where + "entry " + fields[0] + " given twice");
    }
    seen[static_cast<size_t>(index)] = true;
    for (size_t c = 0; c < 3; ++c) {
      const int value = ParseNumber(fields[c + 1], lineNumber);
      if (value > 63) throw AssetError(where + "component " + fields[c + 1] + " is above 63");
      // Component c of entry index is stored at index * 3 + c; for example, green of entry 10 goes
      // to byte 31.
      palette[static_cast<size_t>(index) * 3 + c] = static_cast<uint8_t>(value);
    }
  }
  // Gaps are checked only after every line has been read, so entries may appear in any order.
  for (size_t i = 0; i < 256; ++i) {
    if (!seen[i]) throw AssetError("entry " + std::to_string(i) + " is missing");
  }
  return palette;
}

Palette6 ReadPaletteText(const std::string& path) {
  return ParsePaletteText(ReadTextFile(path));
}

std::string FormatPaletteText(const Palette6& palette) {
  std::string text;
  char line[32];
  for (size_t i = 0; i < 256; ++i) {
    // Writes lines such as "007  3 63 10". A zero-padded index stays within the three digits
    // ParsePaletteText accepts, so the output parses back.
    std::snprintf(line, sizeof line, "%03zu %2d %2d %2d\n", i, palette[3 * i], palette[3 * i + 1],
                  palette[3 * i + 2]);
    text += line;
  }
  return text;
}

std::string ReadTextFile(const std::string& path) {
  // Binary mode passes line endings through unchanged; a trailing '\r' is later split off as
  // whitespace when words are read.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw AssetError("cannot open " + path);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // As with WriteBinaryFile, checking the stream after writing covers both open and write
  // failures.
  if (!out) throw AssetError("cannot write " + path);
}

}  // namespace quillex::tools
