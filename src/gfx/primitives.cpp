// Block primitives over 64 KB blocks. A row is one memset/memcpy when it stays below the block
// end; only a row that crosses offset 65,535 is split, its tail landing at the block's start.
#include "gfx/primitives.h"

#include <algorithm>
#include <cstring>

#include "gfx/sprite.h"

namespace quillex {
namespace {

// Distance between vertically adjacent pixels. NextRow adds it in 16 bits, so a row starting at
// 65,280 is followed by one at 64.
constexpr uint16_t RowStride = 320;

// Bytes from offset to the block end, when the row is longer than that; 0 when it fits.
uint32_t HeadBeforeWrap(uint16_t offset, uint16_t width) {
  // Room is computed in 32 bits, so offset 0 gives 65,536 and no uint16 width splits. Offset
  // 65,500 with width 100 gives head 36, and the other 64 bytes land at offset 0.
  const uint32_t room = BlockBytes - offset;
  return width > room ? room : 0;
}

// Each row helper has the same shape: one call when head is 0, otherwise head bytes up to the
// block end and width - head bytes from offset 0.
void FillRow(uint8_t* block, uint16_t offset, uint16_t width, uint8_t colour) {
  const uint32_t head = HeadBeforeWrap(offset, width);
  if (head == 0) {
    std::memset(block + offset, colour, width);
    return;
  }
  std::memset(block + offset, colour, head);
  std::memset(block, colour, width - head);
}

// Source and destination use the same offset, so both split at the same byte.
void CopyRowBetweenBlocks(const uint8_t* source, uint8_t* destination, uint16_t offset,
                          uint16_t width) {
  const uint32_t head = HeadBeforeWrap(offset, width);
  if (head == 0) {
    std::memcpy(destination + offset, source + offset, width);
    return;
  }
  std::memcpy(destination + offset, source + offset, head);
  std::memcpy(destination, source, width - head);
}

// Packs the row contiguously into out; after a split, the tail follows the head at out + head.
void ReadRow(const uint8_t* block, uint16_t offset, uint16_t width, uint8_t* out) {
  const uint32_t head = HeadBeforeWrap(offset, width);
  if (head == 0) {
    std::memcpy(out, block + offset, width);
    return;
  }
  std::memcpy(out, block + offset, head);
  std::memcpy(out + head, block, width - head);
}

// The reverse of ReadRow: in is contiguous, and its bytes from head onwards go to the block start.
void WriteRow(uint8_t* block, uint16_t offset, uint16_t width, const uint8_t* in) {
  const uint32_t head = HeadBeforeWrap(offset, width);
  if (head == 0) {
    std::memcpy(block + offset, in, width);
    return;
  }
  std::memcpy(block + offset, in, head);
  std::memcpy(block, in + head, width - head);
}

// Stores only the non-255 bytes. Runs of 8 opaque or 8 transparent bytes are handled at once;
// bytes under 255 are never written, not even with their own value, because the tick may
// draw into the same block between two of our stores.
void BlendSpan(uint8_t* out, const uint8_t* in, uint32_t count) {
  uint32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t word;
    // memcpy loads the eight bytes whatever their alignment.
    std::memcpy(&word, in + i, 8);
    // Inverting turns each transparent 255 into 0, so the test becomes whether the word holds a
    // zero byte.
    const uint64_t inverted = ~word;
    // Subtracting 1 from every byte sets the top bit of a zero byte, and & ~inverted drops bytes
    // whose top bit was already set. The result is nonzero exactly when some byte is 0.
    const bool anyTransparent =
        ((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) != 0;
    if (!anyTransparent) {
      std::memcpy(out + i, in + i, 8);
    } else if (inverted != 0) {
      for (uint32_t k = i; k < i + 8; ++k) {
        if (in[k] != Transparent) out[k] = in[k];
      }
    }
  }
  // The last count % 8 bytes, e.g. 5 of a 13-byte row.
  for (; i < count; ++i) {
    if (in[i] != Transparent) out[i] = in[i];
  }
}

void BlendRow(uint8_t* block, uint16_t offset, uint16_t width, const uint8_t* in) {
  const uint32_t head = HeadBeforeWrap(offset, width);
  if (head == 0) {
    BlendSpan(block + offset, in, width);
    return;
  }
  BlendSpan(block + offset, in, head);
  // The sprite row is split at the same pixel count as the block row.
  BlendSpan(block, in + head, width - head);
}

uint16_t NextRow(uint16_t offset) {
  return static_cast<uint16_t>(offset + RowStride);
}

// Read once per operation with relaxed order, so the whole operation draws into one block even if
// the tick switches DrawTarget meanwhile.
uint8_t* TakeTarget(const Screens& screens) {
  return screens.DrawTarget.load(std::memory_order_relaxed);
}

// 0 for an empty or negative size, which ReportDrawing then leaves unreported.
uint32_t Area(int32_t width, int32_t height) {
  return width > 0 && height > 0 ? static_cast<uint32_t>(width * height) : 0;
}

// Video memory is behind the bus, whatever the loop: its bytes cost the bus's time.
void ReportDrawing(const Screens& screens, const uint8_t* target, Work kind, uint32_t amount) {
  if (amount == 0) return;
  ReportWork(screens, target == screens.VideoMemory ? Work::VideoBytes : kind, amount);
}

}  // namespace

namespace {

// Kept apart from the reporting so that the thin rows of a frame inline to single stores.
inline void FillArea(uint8_t* target, int16_t x, int16_t y, int16_t width, int16_t height,
                     uint8_t colour) {
  const auto rowBytes = static_cast<uint16_t>(width);
  uint16_t offset = PixelOffset(x, y);
  // A height of 0 or less draws no row.
  for (int16_t row = 0; row < height; ++row) {
    FillRow(target, offset, rowBytes, colour);
    offset = NextRow(offset);
  }
}

}  // namespace

void FillRect(Screens& screens, int16_t x, int16_t y, int16_t width, int16_t height,
              uint8_t colour) {
  uint8_t* const target = TakeTarget(screens);
  FillArea(target, x, y, width, height, colour);
  ReportDrawing(screens, target, Work::FillBytes, Area(width, height));
}

void FrameRect(Screens& screens, int16_t x, int16_t y, int16_t width, int16_t height,
               uint8_t colour) {
  uint8_t* const target = TakeTarget(screens);
  // right and bottom name the far corner. With x 10, y 20, width 5, height 3: rows 20 and 23 over
  // columns 10..14, column 15 over rows 20..23, and column 10 over rows 20..22.
  const auto right = static_cast<int16_t>(x + width);
  const auto bottom = static_cast<int16_t>(y + height);
  FillArea(target, x, y, width, 1, colour);
  FillArea(target, right, y, 1, static_cast<int16_t>(height + 1), colour);
  FillArea(target, x, bottom, width, 1, colour);
  FillArea(target, x, y, 1, height, colour);
  // Counts the bytes the four calls store, the shared corners twice: 2 * width + 2 * height + 1.
  ReportDrawing(screens, target, Work::FillBytes,
                Area(width, 2) + Area(1, height + 1) + Area(1, height));
}

void SaveRect(Screens& screens, int16_t x, int16_t y, int16_t width, int16_t height,
              uint8_t* record) {
  const uint8_t* const target = TakeTarget(screens);
  const auto rowBytes = static_cast<uint16_t>(width);
  // The header is written from the given size before the pixels, so RestoreRect later writes back
  // the same rectangle.
  SetSpriteSize(record, rowBytes, static_cast<uint16_t>(height));
  uint8_t* out = SpritePixels(record);
  uint16_t offset = PixelOffset(x, y);
  for (int16_t row = 0; row < height; ++row) {
    ReadRow(target, offset, rowBytes, out);
    // Rows are packed at width bytes each, without padding.
    out += rowBytes;
    offset = NextRow(offset);
  }
  ReportDrawing(screens, target, Work::CopyBytes, Area(width, height));
}

void RestoreRect(Screens& screens, int16_t x, int16_t y, const uint8_t* record) {
  uint8_t* const target = TakeTarget(screens);
  // The size comes from the record itself, so the caller gives only the position.
  const uint16_t rowBytes = SpriteWidth(record);
  const uint16_t rows = SpriteHeight(record);
  const uint8_t* in = SpritePixels(record);
  uint16_t offset = PixelOffset(x, y);
  for (uint16_t row = 0; row < rows; ++row) {
    WriteRow(target, offset, rowBytes, in);
    in += rowBytes;
    offset = NextRow(offset);
  }
  ReportDrawing(screens, target, Work::CopyBytes, Area(rowBytes, rows));
}

void DrawSprite(Screens& screens, int16_t x, int16_t y, const uint8_t* sprite) {
  uint8_t* const target = TakeTarget(screens);
  const uint16_t rowBytes = SpriteWidth(sprite);
  const uint16_t rows = SpriteHeight(sprite);
  const uint8_t* in = SpritePixels(sprite);
  uint16_t offset = PixelOffset(x, y);
  for (uint16_t row = 0; row < rows; ++row) {
    // The sprite pointer still advances by the full width, whatever was skipped.
    BlendRow(target, offset, rowBytes, in);
    in += rowBytes;
    offset = NextRow(offset);
  }
  // Every sprite pixel is counted, transparent ones included.
  ReportDrawing(screens, target, Work::SpritePixels, Area(rowBytes, rows));
}

// Works on two given blocks instead of DrawTarget, and reports no work.
void CopyRect(int16_t x, int16_t y, int16_t width, int16_t height, const uint8_t* source,
              uint8_t* destination) {
  const auto rowBytes = static_cast<uint16_t>(width);
  uint16_t offset = PixelOffset(x, y);
  for (int16_t row = 0; row < height; ++row) {
    CopyRowBetweenBlocks(source, destination, offset, rowBytes);
    offset = NextRow(offset);
  }
}

void CopyBlock(const uint8_t* sourceBlock, uint16_t sourceOffset, uint8_t* destinationBlock,
               uint16_t destinationOffset, uint16_t count) {
  // Summed in int, so 65,000 + 1,000 is compared in full rather than cut to 16 bits.
  if (sourceOffset + count <= BlockBytes && destinationOffset + count <= BlockBytes) {
    std::memcpy(destinationBlock + destinationOffset, sourceBlock + sourceOffset, count);
    return;
  }
  // The two offsets may wrap at different places: move up to the nearer block end each time.
  uint32_t left = count;
  while (left > 0) {
    // Source 65,000, destination 65,400, count 1,000 moves pieces of 136, then 400, then 464.
    const uint32_t room = std::min(BlockBytes - sourceOffset, BlockBytes - destinationOffset);
    const uint32_t piece = std::min(left, room);
    std::memcpy(destinationBlock + destinationOffset, sourceBlock + sourceOffset, piece);
    sourceOffset = static_cast<uint16_t>(sourceOffset + piece);
    destinationOffset = static_cast<uint16_t>(destinationOffset + piece);
    left -= piece;
  }
}

void FillBlock(uint8_t* block, uint16_t offset, uint16_t count, uint8_t value) {
  // A run is one row without a stride, so it wraps exactly like a fill row.
  FillRow(block, offset, count, value);
}

}  // namespace quillex
