#include "monitor/compositor.h"

#include <algorithm>
#include <cstring>

#include "monitor/scan_out.h"

namespace quillex::host {
namespace {

constexpr int kTileWidth = 16;
constexpr int kTiles = ScanWidth / kTileWidth;
constexpr int kRows = 200;

}  // namespace

Compositor::Compositor(Filter filter) : filter_(filter), memory_(65536, 0), dirtyRows_(kRows, 0) {
  shown_.maxScanLine = 0x41;
  shown_.textMode = true;  // black until the first picture arrives
  shown_.tick = 0;
  source_.resize(ScanWidth + 1);
  for (auto& slot : sourceRows_) slot.resize(ScanWidth);
  blended_.resize(ScanWidth);
}

void Compositor::SetSize(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  rows_.clear();
  everything_ = true;
}

void Compositor::Take(const Picture& picture) {
  if (picture.maxScanLine != shown_.maxScanLine || picture.textMode != shown_.textMode) {
    everything_ = true;
  } else if (!everything_) {
    // A changed pixel, or a pixel whose colour the DAC changed, is to be drawn again.
    std::array<bool, 256> recoloured{};
    bool anyRecoloured = false;
    for (int i = 0; i < 256; ++i) {
      recoloured[i] = std::memcmp(&picture.dac6[3 * i], &shown_.dac6[3 * i], 3) != 0;
      anyRecoloured = anyRecoloured || recoloured[i];
    }
    for (int row = 0; row < kRows; ++row) {
      const uint8_t* now = &picture.pixels[static_cast<size_t>(row) * ScanWidth];
      const uint8_t* was = &shown_.pixels[static_cast<size_t>(row) * ScanWidth];
      if (!anyRecoloured && std::memcmp(now, was, ScanWidth) == 0) continue;
      uint32_t tiles = 0;
      for (int tile = 0; tile < kTiles; ++tile) {
        const uint8_t* n = now + tile * kTileWidth;
        bool changed = std::memcmp(n, was + tile * kTileWidth, kTileWidth) != 0;
        for (int x = 0; x < kTileWidth && anyRecoloured && !changed; ++x) {
          changed = recoloured[n[x]];
        }
        if (changed) tiles |= 1u << tile;
      }
      dirtyRows_[row] |= tiles;
    }
  }
  shown_ = picture;
  // The picture holds the 64,000 bytes the show draws; the rest of the 64 KB block is only
  // ever scanned out with register 09h below 1, which the show never sets.
  std::copy(picture.pixels.begin(), picture.pixels.end(), memory_.begin());
  colours_ = DacColours(picture.dac6.data());
}

bool Compositor::Pending() const {
  return DrawsAllNext() || std::any_of(dirtyRows_.begin(), dirtyRows_.end(),
                                       [](uint32_t tiles) { return tiles != 0; });
}

void Compositor::Layout() {
  tapsScanLine_ = shown_.maxScanLine;
  columns_ = ScaleTaps(ScanWidth, width_, filter_);
  columnFirst_.assign(ScanWidth, width_ - 1);
  columnLast_.assign(ScanWidth, 0);
  for (int x = 0; x < width_; ++x) {
    const Tap tap = columns_[x];
    const int reach = tap.weight != 0 ? tap.first + 1 : tap.first;
    for (int s = tap.first; s <= reach; ++s) {
      columnFirst_[s] = std::min(columnFirst_[s], x);
      columnLast_[s] = std::max(columnLast_[s], x);
    }
  }
  // The rows the 400 scan lines show, over the picture's height (the last perhaps cut).
  const int shownRows = ShownRows(shown_.maxScanLine);
  const int covered = height_ * shownRows * LinesPerRow(shown_.maxScanLine) / ScanLines;
  rows_ = ScaleTaps(shownRows, covered, filter_);
  for (auto& slot : scaled_) slot.assign(static_cast<size_t>(width_), 0);
}

// Each run of changed tiles in an output row is a rectangle, which grows downwards while the
// rows below have the same run. Only what changed is drawn: a union of the rows' tiles would
// draw most of a busy desktop, and one rectangle a row would be a request a row to the display.
std::vector<Compositor::Band> Compositor::Bands() const {
  std::vector<Band> bands, open;
  // The last picture row may be cut: the taps reach past the picture's height.
  const int rows = std::min(height_, static_cast<int>(rows_.size()));
  uint32_t above = 0;
  for (int y = 0; y < rows; ++y) {
    const Tap tap = rows_[y];
    uint32_t tiles = tap.first < kRows ? dirtyRows_[tap.first] : 0;
    if (tap.weight != 0 && tap.first + 1 < kRows) tiles |= dirtyRows_[tap.first + 1];
    // A gap of one tile between two is bridged: fewer, wider rectangles for little more drawing.
    tiles |= (tiles >> 1) & (tiles << 1);
    if (tiles == above) {
      for (Band& band : open) band.last = y;
      continue;
    }
    above = tiles;
    std::vector<Band> next;
    for (int tile = 0; tile < kTiles;) {
      if (!(tiles >> tile & 1u)) {
        ++tile;
        continue;
      }
      int end = tile;
      while (end + 1 < kTiles && (tiles >> (end + 1) & 1u)) ++end;
      const int left = tile * kTileWidth, right = end * kTileWidth + kTileWidth - 1;
      const auto same = std::find_if(open.begin(), open.end(), [&](const Band& band) {
        return band.left == left && band.right == right;
      });
      if (same != open.end()) {
        same->last = y;
        next.push_back(*same);
        open.erase(same);
      } else {
        next.push_back({y, y, left, right});
      }
      tile = end + 1;
    }
    bands.insert(bands.end(), open.begin(), open.end());
    open = std::move(next);
  }
  bands.insert(bands.end(), open.begin(), open.end());
  return bands;
}

std::vector<DrawnRect> Compositor::Draw(uint32_t* out, size_t pitch) {
  std::vector<DrawnRect> drawn;
  if (width_ <= 0 || height_ <= 0) return drawn;
  if (rows_.empty() || shown_.maxScanLine != tapsScanLine_) {
    Layout();
    everything_ = true;
  }
  std::vector<Band> bands;
  if (everything_) {
    bands.push_back({0, height_ - 1, 0, ScanWidth - 1});
    drawn.push_back({0, 0, width_, height_});
  } else {
    bands = Bands();
  }
  std::fill(dirtyRows_.begin(), dirtyRows_.end(), 0u);
  for (const Band& band : bands) {
    const auto [x0, x1] = OutputColumns(band);
    if (x1 < x0) continue;
    DrawBand(out, pitch, band, x0, x1);
    if (!everything_) drawn.push_back({x0, band.first, x1 - x0 + 1, band.last - band.first + 1});
  }
  everything_ = false;
  return drawn;
}

// The output columns a band's picture columns reach (shrunk, some reach none).
std::pair<int, int> Compositor::OutputColumns(const Band& band) const {
  int x0 = width_ - 1, x1 = 0;
  for (int s = band.left; s <= band.right; ++s) {
    x0 = std::min(x0, columnFirst_[s]);
    x1 = std::max(x1, columnLast_[s]);
  }
  return {x0, x1};
}

// Output columns x0..x1 of picture row `row`, scaled, kept in the slot of the row's parity.
const uint32_t* Compositor::ScaledRow(int row, int x0, int x1) {
  const int slot = row & 1;
  std::vector<uint32_t>& out = scaled_[slot];
  if (scaledRow_[slot] == row) return out.data();
  scaledRow_[slot] = row;
  const int from = columns_[x0].first, to = std::min(columns_[x1].first + 1, ScanWidth - 1);
  ScanRow({memory_.data(), shown_.dac6.data(), shown_.maxScanLine, shown_.textMode}, colours_, row,
          source_.data(), from, to);
  source_[ScanWidth] = source_[ScanWidth - 1];
  for (int x = x0; x <= x1; ++x) {
    const Tap tap = columns_[x];
    const uint32_t a = source_[tap.first];
    out[x] = tap.weight == 0 ? a : Blend(a, source_[tap.first + 1], tap.weight);
  }
  return out.data();
}

// Picture columns s0..s1 of picture row `row` as colours, kept in the slot of the row's parity.
const uint32_t* Compositor::SourceRow(int row, int s0, int s1) {
  const int slot = row & 1;
  std::vector<uint32_t>& out = sourceRows_[slot];
  if (sourceRow_[slot] == row) return out.data();
  sourceRow_[slot] = row;
  ScanRow({memory_.data(), shown_.dac6.data(), shown_.maxScanLine, shown_.textMode}, colours_, row,
          out.data(), s0, s1);
  return out.data();
}

// Output columns x0..x1 (those the band's picture columns reach) of the band's rows.
void Compositor::DrawBand(uint32_t* out, size_t pitch, const Band& band, int x0, int x1) {
  const int shownRows = ShownRows(shown_.maxScanLine);
  const size_t bytes = static_cast<size_t>(x1 - x0 + 1) * 4;
  const int block = width_ / ScanWidth;
  const bool wholeBlocks = block * ScanWidth == width_ && x0 % block == 0 && (x1 + 1) % block == 0;
  scaledRow_ = sourceRow_ = {-1, -1};
  Tap above{-1, 0};
  for (int y = band.first; y <= band.last; ++y) {
    uint32_t* row = out + size_t(y) * pitch;
    Tap tap = rows_[y];
    if (tap.first + 1 >= shownRows) tap.weight = 0;
    // A row like the one above is copied from it, not rebuilt.
    if (tap.first == above.first && tap.weight == above.weight) {
      std::memcpy(row + x0, row - pitch + x0, bytes);
      continue;
    }
    above = tap;
    if (wholeBlocks) {
      // Each pixel a whole block across: blended (if at all) at the picture's width, then
      // widened; the same sums as blending the widened rows, a block's worth fewer.
      const int s0 = x0 / block, s1 = x1 / block;
      const uint32_t* source = SourceRow(tap.first, s0, s1);
      if (tap.weight != 0) {
        const uint32_t* next = SourceRow(tap.first + 1, s0, s1);
        for (int s = s0; s <= s1; ++s) blended_[s] = Blend(source[s], next[s], tap.weight);
        source = blended_.data();
      }
      uint32_t* o = row + x0;
      for (int s = s0; s <= s1; ++s) o = std::fill_n(o, block, source[s]);
      continue;
    }
    const uint32_t* a = ScaledRow(tap.first, x0, x1);
    if (tap.weight == 0) {
      std::memcpy(row + x0, a + x0, bytes);
      continue;
    }
    const uint32_t* b = ScaledRow(tap.first + 1, x0, x1);
    for (int x = x0; x <= x1; ++x) row[x] = Blend(a[x], b[x], tap.weight);
  }
}

}  // namespace quillex::host
