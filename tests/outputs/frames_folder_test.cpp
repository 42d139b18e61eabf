// Which names in a frames folder are frames: those a run replaces when it commits.
#include "outputs/frames_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace quillex::host {
namespace {

TEST(FramesFolder, AFrameNameHasFiveDigitsAndNothingElseInTheirPlace) {
  for (const std::string prefix : {"tick-", "opening-", "ending-"}) {
    const std::string name = prefix + "01234.png";
    EXPECT_TRUE(IsFrameFileName(name)) << name;
    // Each digit position in turn holds a letter.
    for (size_t position = 0; position < 5; ++position) {
      std::string changed = name;
      changed[prefix.size() + position] = 'x';
      EXPECT_FALSE(IsFrameFileName(changed))
          << changed << ": digit " << position + 1 << " of 5 is not looked at";
    }
  }
  for (const char* other : {"tick-1.png", "tick-012345.png", "tick-01234.PNG", "tick-01234.png~",
                            "tock-01234.png", "notes.txt", ".quillex-frames-01234"}) {
    EXPECT_FALSE(IsFrameFileName(other)) << other;
  }
}

}  // namespace
}  // namespace quillex::host
