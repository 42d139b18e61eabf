// The window draws only what changed between pictures; over the whole show that must add up,
// pixel for pixel, to what drawing every picture whole gives, at any size and either filter.
#include "monitor/compositor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "pc/virtual_clock.h"
#include "stage/stage.h"

namespace quillex::host {
namespace {

struct Sized {
  int width, height;
  Filter filter;
};

// One size: a compositor drawing in parts onto a lasting picture, one drawing each whole.
class Pair {
 public:
  explicit Pair(Sized size)
      : size_(size),
        parts_(size.filter),
        whole_(size.filter),
        partsOut_(size_t(size.width) * size.height, 0xDEADBEEF),
        wholeOut_(partsOut_.size()) {
    parts_.SetSize(size.width, size.height);
    whole_.SetSize(size.width, size.height);
  }

  // False at the first pixel that differs.
  bool Show(const Picture& picture, uint64_t& partsArea, uint64_t& wholeArea) {
    parts_.Take(picture);
    for (const DrawnRect& rect : parts_.Draw(partsOut_.data(), size_.width)) {
      partsArea += uint64_t(rect.width) * rect.height;
    }
    whole_.Take(picture);
    whole_.DrawAllNext();
    whole_.Draw(wholeOut_.data(), size_.width);
    wholeArea += wholeOut_.size();
    return std::memcmp(partsOut_.data(), wholeOut_.data(), wholeOut_.size() * 4) == 0;
  }
  std::string FirstDifference() const {
    for (size_t i = 0; i < wholeOut_.size(); ++i) {
      if (partsOut_[i] != wholeOut_[i]) {
        return "at " + std::to_string(i % size_.width) + "," + std::to_string(i / size_.width);
      }
    }
    return "none";
  }

 private:
  Sized size_;
  Compositor parts_, whole_;
  std::vector<uint32_t> partsOut_, wholeOut_;
};

TEST(Compositor, DrawingWhatChangedEqualsDrawingWholeOverTheWholeShow) {
  // Whole multiples, blends both ways, shrinking, odd sizes, the nearest filter.
  const std::vector<Sized> sizes = {
      {320, 240, Filter::Sharp},  {960, 720, Filter::Sharp},   {700, 525, Filter::Sharp},
      {1023, 767, Filter::Sharp}, {701, 523, Filter::Nearest}, {300, 225, Filter::Sharp},
  };
  std::vector<std::unique_ptr<Pair>> pairs;
  for (const Sized& size : sizes) pairs.push_back(std::make_unique<Pair>(size));

  pc::MachineConfig config;
  config.startTime = {12, 0, 0, 0};
  Stage<pc::VirtualClock> stage(config);
  const pc::FrontPanel& panel = stage.Panel();
  auto picture = std::make_unique<Picture>();
  auto last = std::make_unique<Picture>();
  int pictures = 0, retraces = 0;
  bool first = true;
  uint64_t partsArea = 0, wholeArea = 0;
  std::vector<std::string> failures;
  stage.Clock().onRetrace = [&] {
    ++retraces;
    std::memcpy(picture->pixels.data(), panel.VideoMemory(), picture->pixels.size());
    std::memcpy(picture->dac6.data(), panel.Dac(), picture->dac6.size());
    picture->maxScanLine = panel.MaxScanLine();
    picture->textMode = panel.TextMode();
    picture->tick = stage.Tick();
    if (!first && std::memcmp(picture->pixels.data(), last->pixels.data(), 64000) == 0 &&
        picture->dac6 == last->dac6 && picture->maxScanLine == last->maxScanLine &&
        picture->textMode == last->textMode) {
      return;
    }
    first = false;
    *last = *picture;
    ++pictures;
    for (size_t i = 0; i < pairs.size(); ++i) {
      if (failures.size() < 5 && !pairs[i]->Show(*picture, partsArea, wholeArea)) {
        failures.push_back(std::to_string(sizes[i].width) + "x" + std::to_string(sizes[i].height) +
                           " at retrace " + std::to_string(retraces) + ", tick " +
                           std::to_string(picture->tick) + ": " + pairs[i]->FirstDifference());
      }
    }
  };
  stage.Run();
  EXPECT_GT(pictures, 1000) << "the whole show passed by";
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
  // Most pictures change little: far less is drawn than whole pictures would be.
  EXPECT_LT(partsArea * 2, wholeArea) << partsArea << " of " << wholeArea << " pixels drawn";
}

}  // namespace
}  // namespace quillex::host
