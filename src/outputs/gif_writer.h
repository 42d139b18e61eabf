// The --record writer for .gif: exact colours, each picture's own palette, timed in hundredths.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "outputs/video_output.h"

namespace quillex::host {

// Encodes one image's pixels (palette indices) as GIF LZW data with 8-bit codes, in sub-blocks.
void GifLzw(const std::vector<uint8_t>& indices, std::vector<uint8_t>& out);

class GifWriter : public VideoOutput {
 public:
  // The picture of one retrace: 320 x 400 palette indices (rows as scanned out) and the 6-bit DAC.
  static constexpr int kWidth = 320, kLines = 400;

  // width a multiple of 320, height of 200: every picture pixel a whole block. Scan lines are
  // sampled evenly, so 200 rows take every other line of the 400.
  GifWriter(int width, int height);

  int Open(const OutputTarget& target) override;
  // Only a changed picture becomes a frame; a frame shorter than 2 hundredths gives way to the
  // next, and every frame starts at the nearest hundredth of its own time.
  int AddRetrace(const uint8_t* indices, const uint8_t* dac6) override;
  // Ends the last frame at the last retrace's time: 0 or errno (and nothing left).
  int Finish() override;

 private:
  struct Picture {
    std::vector<uint8_t> indices;
    std::vector<uint8_t> dac;  // 768 components, 8 bits
    std::vector<uint8_t> rgb;
  };
  int Emit(const Picture& picture, int delay);
  int Put(const std::vector<uint8_t>& bytes);
  static long Hundredths(long retraces) { return (retraces * 100 + 35) / 70; }

  int width_, height_, scaleX_;
  std::vector<int> lineOfRow_;  // the scan line each output row shows
  Picture pending_, shown_;
  bool hasPending_ = false, hasShown_ = false;
  long retraces_ = 0;
  long pendingStart_ = 0;  // hundredths
  std::vector<uint8_t> dacSeen_, indicesSeen_;
};

}  // namespace quillex::host
