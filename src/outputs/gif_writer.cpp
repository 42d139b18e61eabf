/*
 * Records retraces as a looping animated GIF. AddRetrace drops repeated input and holds one
 * pending picture, timed in hundredths through Hundredths; Emit turns each picture into a frame
 * covering only the rectangle changed since the last frame, unchanged pixels made transparent,
 * compressed by GifLzw through Dictionary and CodeWriter. Open writes the header through file_ and
 * comes first; Finish writes the last pending picture and the trailer.
 */
#include "outputs/gif_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "monitor/scan_out.h"

namespace quillex::host {
namespace {

// Codes 0..255 stand for single indices under the minimum code size of 8; 256 clears the table,
// 257 ends the data, and 4095 is the largest 12-bit code.
constexpr int kClear = 256, kEnd = 257, kMaxCode = 4095;

// Packs codes least significant bit first into 255-byte sub-blocks.
class CodeWriter {
 public:
  explicit CodeWriter(std::vector<uint8_t>& out) : out_(out) {}
  // Callers keep size at most 12 and count_ stays below 8 between calls, so bits_ never holds more
  // than 19 pending bits.
  void Put(int code, int size) {
    bits_ |= static_cast<uint32_t>(code) << count_;
    count_ += size;
    while (count_ >= 8) {
      Byte(static_cast<uint8_t>(bits_ & 0xFF));
      bits_ >>= 8;
      count_ -= 8;
    }
  }
  // The partly filled last byte goes out padded with zero bits, then the open sub-block, then the
  // zero-length block that ends the image data.
  void Finish() {
    if (count_ > 0) Byte(static_cast<uint8_t>(bits_ & 0xFF));
    if (!block_.empty()) Flush();
    out_.push_back(0);
  }

 private:
  void Byte(uint8_t b) {
    block_.push_back(b);
    if (block_.size() == 255) Flush();
  }
  void Flush() {
    out_.push_back(static_cast<uint8_t>(block_.size()));
    out_.insert(out_.end(), block_.begin(), block_.end());
    block_.clear();
  }
  std::vector<uint8_t>& out_;
  std::vector<uint8_t> block_;
  uint32_t bits_ = 0;
  int count_ = 0;
};

// (prefix code, next byte) -> code, open addressing; a generation stamp empties it at once.
class Dictionary {
 public:
  // Slots stamped with an older generation count as empty, so Clear costs one increment; stamps
  // start at 0 while generation_ starts at 1.
  Dictionary() : keys_(kSize), codes_(kSize), stamps_(kSize, 0) {}
  void Clear() { ++generation_; }
  int Find(uint32_t key) const {
    // Hash keeps the top 14 bits of the product, one of 16384 slots; a generation holds at most
    // 3838 codes (258..4095), so a free slot always ends the probe.
    for (uint32_t slot = Hash(key);; slot = (slot + 1) & (kSize - 1)) {
      if (stamps_[slot] != generation_) return -1;
      if (keys_[slot] == key) return codes_[slot];
    }
  }
  void Add(uint32_t key, int code) {
    uint32_t slot = Hash(key);
    while (stamps_[slot] == generation_) slot = (slot + 1) & (kSize - 1);
    keys_[slot] = key;
    codes_[slot] = static_cast<uint16_t>(code);
    stamps_[slot] = generation_;
  }

 private:
  static constexpr uint32_t kSize = 16384;
  static uint32_t Hash(uint32_t key) { return (key * 2654435761u) >> 18; }
  std::vector<uint32_t> keys_;
  std::vector<uint16_t> codes_;
  std::vector<uint32_t> stamps_;
  uint32_t generation_ = 1;
};

// Writes a 16-bit value low byte first.
void PutWord(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

}  // namespace

void GifLzw(const std::vector<uint8_t>& indices, std::vector<uint8_t>& out) {
  out.push_back(8);  // minimum code size
  CodeWriter writer(out);
  Dictionary dictionary;
  int size = 9, last = kEnd;
  // The stream opens with a clear so the decoder starts from its base table of 258 codes.
  writer.Put(kClear, size);
  if (indices.empty()) {
    writer.Put(kEnd, size);
    writer.Finish();
    return;
  }
  int current = indices[0];
  for (size_t i = 1; i < indices.size(); ++i) {
    // The key pairs the current string's code, at most 4095, with the next index, so it fits in 20
    // bits.
    const uint32_t key = (static_cast<uint32_t>(current) << 8) | indices[i];
    const int found = dictionary.Find(key);
    if (found >= 0) {
      current = found;
      continue;
    }
    // Emits the longest string already known and records it extended by the next index.
    writer.Put(current, size);
    dictionary.Add(key, ++last);
    // Adding code 512 at size 9 raises size to 10, so later codes take 10 bits; at 4095 size stays
    // 12 and the clear goes out in 12 bits before starting over.
    if (last >= (1 << size)) ++size;
    if (last == kMaxCode) {
      writer.Put(kClear, size);
      dictionary.Clear();
      size = 9;
      last = kEnd;
    }
    current = indices[i];
  }
  writer.Put(current, size);
  writer.Put(kEnd, size);
  writer.Finish();
}

GifWriter::GifWriter(int width, int height)
    : width_(width), height_(height), scaleX_(width / kWidth), lineOfRow_(height) {
  // Rows map to scan lines in rising order, which Emit's binary searches need; with height twice
  // kLines, row r shows line r / 2.
  for (int row = 0; row < height; ++row) lineOfRow_[row] = row * kLines / height;
}

int GifWriter::Open(const OutputTarget& target) {
  if (const int error = file_.Open(target)) return error;
  std::vector<uint8_t> head = {'G', 'I', 'F', '8', '9', 'a'};
  PutWord(head, width_);
  PutWord(head, height_);
  // The pixel's shape, for the few viewers that honour it: a picture pixel is 5 wide, 6 tall.
  const double shape = (1600.0 * height_) / (1200.0 * width_);
  const long aspect = std::lround(shape * 64 - 15);
  head.insert(
      head.end(),
      {0x00, 0x00, static_cast<uint8_t>(shape == 1.0 || aspect < 1 || aspect > 255 ? 0 : aspect)});
  // Loop for ever.
  const char loop[] = "\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00";
  // sizeof counts the literal's terminating NUL, which is left out.
  head.insert(head.end(), loop, loop + sizeof loop - 1);
  return Put(head);
}

int GifWriter::AddRetrace(const uint8_t* indices, const uint8_t* dac6) {
  // now counts calls, so each call stands for one retrace.
  const long now = retraces_++;
  constexpr size_t kPixels = size_t{kWidth} * kLines;
  // Most retraces bring nothing new: the same indices and the same DAC.
  if (hasPending_ && std::memcmp(indicesSeen_.data(), indices, kPixels) == 0 &&
      std::memcmp(dacSeen_.data(), dac6, 768) == 0) {
    return 0;
  }
  // The seen copies track the latest input even when the picture below turns out to match the
  // pending one in colour.
  indicesSeen_.assign(indices, indices + kPixels);
  dacSeen_.assign(dac6, dac6 + 768);
  Picture picture;
  picture.indices.assign(indices, indices + kPixels);
  picture.dac.resize(768);
  for (size_t i = 0; i < 768; ++i) picture.dac[i] = Dac6To8(dac6[i]);
  picture.rgb.resize(kPixels * 3);
  for (size_t p = 0; p < kPixels; ++p)
    std::memcpy(&picture.rgb[3 * p], &picture.dac[3 * indices[p]], 3);
  if (!hasPending_) {
    pending_ = std::move(picture);
    hasPending_ = true;
    return 0;
  }
  // Different indices or DAC that give the same colours keep the pending picture and its start
  // time.
  if (picture.rgb == pending_.rgb) return 0;
  const long start = Hundredths(now);
  // A picture held under two hundredths is replaced, not emitted, and its successor inherits its
  // start: pending from 100, a change at 101 replaces it, one at 103 emits it with delay 3.
  if (start - pendingStart_ >= 2) {
    if (const int error = Emit(pending_, static_cast<int>(start - pendingStart_))) return error;
    pendingStart_ = start;
  }
  pending_ = std::move(picture);
  return 0;
}

int GifWriter::Finish() {
  int error = 0;
  if (hasPending_) {
    const long end = Hundredths(retraces_);
    // The last picture lasts until the retrace after the last call, and at least two hundredths.
    error = Emit(pending_, static_cast<int>(std::max(2L, end - pendingStart_)));
  }
  if (error == 0) error = Put({0x3B});
  // Any error, from the last frame or the trailer byte 3Bh, hands the file to file_.Discard.
  if (error != 0) file_.Discard();
  return error;
}

int GifWriter::Emit(const Picture& picture, int delay) {
  // Only the rectangle whose colours changed is drawn; the rest stays from earlier frames.
  int left = kWidth, right = -1, top = kLines, bottom = -1;
  for (int y = 0; y < kLines; ++y) {
    const size_t row = size_t{kWidth} * y * 3;
    if (hasShown_ && std::memcmp(&picture.rgb[row], &shown_.rgb[row], kWidth * 3) == 0) continue;
    for (int x = 0; x < kWidth; ++x) {
      const size_t at = row + 3 * x;
      if (hasShown_ && std::memcmp(&picture.rgb[at], &shown_.rgb[at], 3) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // The output rows that show the changed lines.
  int firstRow = 0, lastRow = -1;
  if (right >= 0) {
    // firstRow is the first output row showing a line at or after top, lastRow the last showing
    // one at or before bottom.
    firstRow = static_cast<int>(std::lower_bound(lineOfRow_.begin(), lineOfRow_.end(), top) -
                                lineOfRow_.begin());
    lastRow = static_cast<int>(std::upper_bound(lineOfRow_.begin(), lineOfRow_.end(), bottom) -
                               lineOfRow_.begin()) -
              1;
  }
  // This happens when no pixel changed, or when the changed lines all fall between the lines the
  // rows sample, as when rows skip lines.
  if (lastRow < firstRow) {
    // Nothing new on screen: one unchanged pixel carries the time.
    left = right = 0;
    firstRow = lastRow = 0;
  }
  // Unchanged pixels inside the rectangle become a transparent index, when one is free, so
  // that they cost next to nothing.
  const auto changed = [&](int line, int x) {
    const size_t at = (size_t{kWidth} * line + x) * 3;
    return !hasShown_ || std::memcmp(&picture.rgb[at], &shown_.rgb[at], 3) != 0;
  };
  // Only changed pixels mark their index, so an index used solely by unchanged pixels can still
  // serve as transparent.
  std::array<bool, 256> used{};
  for (int r = firstRow; r <= lastRow; ++r) {
    for (int x = left; x <= right; ++x) {
      if (changed(lineOfRow_[r], x))
        used[picture.indices[size_t{kWidth} * lineOfRow_[r] + x]] = true;
    }
  }
  const auto unused = std::find(used.begin(), used.end(), false);
  // The first frame has nothing beneath it and never uses transparency.
  const bool transparent = hasShown_ && unused != used.end();
  const auto clear = static_cast<uint8_t>(unused - used.begin());
  // Keep what is drawn; the transparent index, if any.
  std::vector<uint8_t> out = {0x21, 0xF9, 0x04, static_cast<uint8_t>(transparent ? 0x05 : 0x04)};
  PutWord(out, delay);
  // The transparent index, the extension's block terminator, then the image descriptor's
  // separator.
  out.insert(out.end(), {transparent ? clear : uint8_t{0}, 0x00, 0x2C});
  // Each picture column becomes scaleX_ output columns, so x offset and width scale by it; height
  // counts output rows already.
  const int width = (right - left + 1) * scaleX_, height = lastRow - firstRow + 1;
  PutWord(out, left * scaleX_);
  PutWord(out, firstRow);
  PutWord(out, width);
  PutWord(out, height);
  out.push_back(0x87);  // a local table of 256 colours
  out.insert(out.end(), picture.dac.begin(), picture.dac.end());
  std::vector<uint8_t> pixels;
  pixels.reserve(size_t(width) * height);
  for (int r = firstRow; r <= lastRow; ++r) {
    const int line = lineOfRow_[r];
    const uint8_t* indices = &picture.indices[size_t{kWidth} * line];
    for (int x = left; x <= right; ++x) {
      const uint8_t index = transparent && !changed(line, x) ? clear : indices[x];
      // Vertical scaling came from lineOfRow_; horizontal scaling repeats each index scaleX_ times
      // here.
      pixels.insert(pixels.end(), scaleX_, index);
    }
  }
  GifLzw(pixels, out);
  // The next Emit compares against this picture, including the pixels this frame left transparent.
  shown_ = picture;
  hasShown_ = true;
  return Put(out);
}

int GifWriter::Put(const std::vector<uint8_t>& bytes) {
  // WriteAll's result is passed back to Open, Emit and Finish.
  return WriteAll(file_.fd(), bytes.data(), bytes.size());
}

}  // namespace quillex::host
