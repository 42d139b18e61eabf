#include "imaging/filters.h"

#include <algorithm>
#include <cstdint>

#include "gfx/primitives.h"
#include "gfx/screens.h"

namespace quillex {
namespace {

// Columns filtered per pass over the rows; wider rectangles are done in several passes.
constexpr int Chunk = 320;

// Division by 4 rounding toward minus infinity: C++20 defines >> on negative values so.
constexpr int FloorQuarter(int v) {
  return v >> 2;
}
static_assert(FloorQuarter(-1) == -1 && FloorQuarter(-189) == -48 && FloorQuarter(189) == 47);

// floor(g / 4)^2 for a Sobel sum g in -252..252, at g + 252.
struct QuarterSquares {
  uint16_t at[505] = {};
  constexpr QuarterSquares() {
    for (int g = -252; g <= 252; ++g) {
      const int a = FloorQuarter(g);
      at[g + 252] = static_cast<uint16_t>(a * a);
    }
  }
};
constexpr QuarterSquares Squares;

// count bytes from offset of a 64 KB block; a run across the block's end is gathered in spare.
const uint8_t* ReadRun(const uint8_t* block, uint16_t offset, int count, uint8_t* spare) {
  if (offset + count <= static_cast<int>(BlockBytes)) return block + offset;
  for (int i = 0; i < count; ++i) spare[i] = block[static_cast<uint16_t>(offset + i)];
  return spare;
}

// Where a run of count bytes at offset is written: in place, or in spare when it crosses the
// block's end (FlushRun then scatters it).
uint8_t* WriteRun(uint8_t* block, uint16_t offset, int count, uint8_t* spare) {
  return offset + count <= static_cast<int>(BlockBytes) ? block + offset : spare;
}

void FlushRun(uint8_t* block, uint16_t offset, int count, const uint8_t* run) {
  for (int i = 0; i < count; ++i) block[static_cast<uint16_t>(offset + i)] = run[i];
}

// Calls kernel(top, middle, bottom, out, n) for every row piece of at most Chunk pixels of the
// rectangle. With the ring, the three source rows (above, at and below the output row) start
// one column left of the piece and hold n + 2 bytes; without it only middle is given, n bytes.
template <bool Ring, typename Kernel>
void ForEachRun(int16_t x, int16_t y, int16_t width, int16_t height, const uint8_t* source,
                uint8_t* destination, Kernel&& kernel) {
  uint8_t spare[3][Chunk + 2];
  uint8_t outSpare[Chunk];
  for (int first = 0; first < width; first += Chunk) {
    const int n = std::min(Chunk, width - first);
    const int left = x + first;
    for (int i = 0; i < height; ++i) {
      const int row = y + i;
      const uint16_t at = PixelOffset(left, row);
      uint8_t* out = WriteRun(destination, at, n, outSpare);
      if constexpr (Ring) {
        const uint8_t* top = ReadRun(source, PixelOffset(left - 1, row - 1), n + 2, spare[0]);
        const uint8_t* middle = ReadRun(source, PixelOffset(left - 1, row), n + 2, spare[1]);
        const uint8_t* bottom = ReadRun(source, PixelOffset(left - 1, row + 1), n + 2, spare[2]);
        kernel(top, middle, bottom, out, n);
      } else {
        kernel(nullptr, ReadRun(source, at, n, spare[1]), nullptr, out, n);
      }
      if (out == outSpare) FlushRun(destination, at, n, outSpare);
    }
  }
}

// Sobel on grey levels, separated: gx is the difference of the 1-2-1 column sums either side,
// gy the 1-2-1 row weighting of the top-minus-bottom column differences.
void EdgeRun(const ColourTables& t, const uint8_t* top, const uint8_t* middle,
             const uint8_t* bottom, uint8_t* out, int n) {
  int columnSum[Chunk + 2];
  int columnDifference[Chunk + 2];
  for (int c = 0; c < n + 2; ++c) {
    const int above = t.GreyLevel[top[c]];
    const int below = t.GreyLevel[bottom[c]];
    columnSum[c] = above + 2 * t.GreyLevel[middle[c]] + below;
    columnDifference[c] = above - below;
  }
  for (int j = 0; j < n; ++j) {
    const int gx = columnSum[j + 2] - columnSum[j];
    const int gy = columnDifference[j] + 2 * columnDifference[j + 1] + columnDifference[j + 2];
    const int index = (Squares.at[gx + 252] + Squares.at[gy + 252]) >> 5;
    // 155..158 come only from neighbourhoods holding level 63: show them as the brightest.
    out[j] = t.EdgeRamp[std::min(index, 154)];
  }
}

// Red, green and blue of an index in one word, ten bits apart: a 1-2-1 by 1-2-1 sum keeps each
// component below 16 * 64 = 1024, so no field carries into the next.
void PackComponents(const ColourTables& t, uint32_t* packed) {
  for (int i = 0; i < 256; ++i) {
    packed[i] = (static_cast<uint32_t>(t.RedOf[i]) << 20) |
                (static_cast<uint32_t>(t.GreenOf[i]) << 10) | t.BlueOf[i];
  }
}

void BlurRun(const uint32_t* packed, const uint8_t* cube, const uint8_t* top, const uint8_t* middle,
             const uint8_t* bottom, uint8_t* out, int n) {
  uint32_t columnSum[Chunk + 2];
  for (int c = 0; c < n + 2; ++c) {
    columnSum[c] = packed[top[c]] + 2 * packed[middle[c]] + packed[bottom[c]];
  }
  for (int j = 0; j < n; ++j) {
    const uint32_t sum = columnSum[j] + 2 * columnSum[j + 1] + columnSum[j + 2];
    // Each sum >> 5 is a 5-bit level, moved straight to its place in the cube index.
    out[j] = cube[((sum >> 15) & 0x7C00) | ((sum >> 10) & 0x03E0) | ((sum >> 5) & 0x001F)];
  }
}

}  // namespace

void ReportFilterWork(const Screens& screens, ContentFilter filter, int16_t width, int16_t height) {
  if (width <= 0 || height <= 0) return;
  const auto pixels = static_cast<uint32_t>(width * height);
  if (filter == &PlainFilter) {
    ReportWork(screens, Work::CopyBytes, pixels);
    return;
  }
  // The edge and blur kernels take about six table steps a pixel (three source rows, the
  // squares or the packed components, the ramp or the cube); the grey one takes one.
  const uint32_t lookups = filter == &GreyFilter ? 1 : 6;
  ReportWork(screens, Work::TableLookups, pixels * lookups);
}

void PlainFilter(const ColourTables&, int16_t x, int16_t y, int16_t width, int16_t height,
                 const uint8_t* source, uint8_t* destination) {
  CopyRect(x, y, width, height, source, destination);
}

void EdgeFilter(const ColourTables& tables, int16_t x, int16_t y, int16_t width, int16_t height,
                const uint8_t* source, uint8_t* destination) {
  ForEachRun<true>(x, y, width, height, source, destination,
                   [&](const uint8_t* top, const uint8_t* middle, const uint8_t* bottom,
                       uint8_t* out, int n) { EdgeRun(tables, top, middle, bottom, out, n); });
}

void GreyFilter(const ColourTables& tables, int16_t x, int16_t y, int16_t width, int16_t height,
                const uint8_t* source, uint8_t* destination) {
  ForEachRun<false>(
      x, y, width, height, source, destination,
      [&](const uint8_t*, const uint8_t* middle, const uint8_t*, uint8_t* out, int n) {
        for (int j = 0; j < n; ++j) out[j] = tables.IndexToGrey[middle[j]];
      });
}

void BlurFilter(const ColourTables& tables, int16_t x, int16_t y, int16_t width, int16_t height,
                const uint8_t* source, uint8_t* destination) {
  uint32_t packed[256];
  PackComponents(tables, packed);
  ForEachRun<true>(
      x, y, width, height, source, destination,
      [&](const uint8_t* top, const uint8_t* middle, const uint8_t* bottom, uint8_t* out, int n) {
        BlurRun(packed, tables.ColourCube, top, middle, bottom, out, n);
      });
}

}  // namespace quillex
