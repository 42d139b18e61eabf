// The picture scaled onto the window, redrawn only where it changed: between one picture and
// the next only the tiles (16 columns by one row) that changed, or whose colour the DAC changed,
// are scaled and converted again, with the blended edges of sharp scaling exactly as a whole
// redraw makes them. Plain C++, so the window's drawing can be checked without a display.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "monitor/picture.h"
#include "monitor/sharp_scaling.h"

namespace quillex::host {

// Output pixels, from the picture's top left corner.
struct DrawnRect {
  int x, y, width, height;
};

class Compositor {
 public:
  explicit Compositor(Filter filter);

  // The picture's size on the window; a new size is drawn whole.
  void SetSize(int width, int height);
  // The next picture to show; what changed since the one before is drawn by the next Draw.
  void Take(const Picture& picture);
  // Everything is drawn by the next Draw (the window was exposed, its surface renewed).
  void DrawAllNext() { everything_ = true; }
  bool DrawsAllNext() const { return everything_ || rows_.empty(); }
  // Whether the next Draw has anything to draw.
  bool Pending() const;
  // Draws what is to be drawn into out (0x00RRGGBB, `pitch` pixels a row, width x height) and
  // says where; nothing when nothing changed.
  std::vector<DrawnRect> Draw(uint32_t* out, size_t pitch);

  const Picture& Shown() const { return shown_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  // Output rows first..last, picture columns left..right (inclusive).
  struct Band {
    int first, last, left, right;
  };

  void Layout();
  std::vector<Band> Bands() const;
  std::pair<int, int> OutputColumns(const Band& band) const;
  void DrawBand(uint32_t* out, size_t pitch, const Band& band, int x0, int x1);
  const uint32_t* ScaledRow(int row, int x0, int x1);
  const uint32_t* SourceRow(int row, int s0, int s1);

  Filter filter_;
  int width_ = 0, height_ = 0;
  bool everything_ = true;
  Picture shown_{};
  std::array<uint32_t, 256> colours_{};
  std::vector<uint8_t> memory_;  // the 64 KB block being shown
  // Per picture row, since the last Draw: one bit a tile of 16 columns that changed.
  std::vector<uint32_t> dirtyRows_;
  uint8_t tapsScanLine_ = 0;
  std::vector<Tap> columns_, rows_;
  std::vector<int> columnFirst_, columnLast_;    // the output columns each picture column reaches
  std::array<std::vector<uint32_t>, 2> scaled_;  // horizontally scaled picture rows
  std::array<int, 2> scaledRow_{-1, -1};
  std::vector<uint32_t> source_;
  std::array<std::vector<uint32_t>, 2> sourceRows_;  // picture rows as colours
  std::array<int, 2> sourceRow_{-1, -1};
  std::vector<uint32_t> blended_;
};

}  // namespace quillex::host
