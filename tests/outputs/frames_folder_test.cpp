// Which names in a frames folder are frames: those a run replaces when it commits; and when the
// frames of an earlier run go.
#include "outputs/frames_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"

namespace quillex::host {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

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

// An earlier run's frames go only once this run's are all in place.
TEST(FramesFolder, OldFramesStayUntilTheNewOnesAreInPlace) {
  TempDir dir;
  const std::string f = dir.Path("f");
  fs::create_directory(f);
  testing::WriteFile(f + "/tick-00099.png", "earlier");
  FramesFolder frames;
  ASSERT_EQ(frames.Prepare(f), "");
  const std::vector<uint8_t> pixels(320 * 200), dac(768);
  ASSERT_EQ(frames.Write(1, pixels.data(), dac.data()), 0);
  ASSERT_EQ(frames.Write(2, pixels.data(), dac.data()), 0);
  // Made meanwhile by someone else, in the way of the second frame.
  fs::create_directories(f + "/tick-00002.png/theirs");
  EXPECT_NE(frames.Commit(), 0);
  EXPECT_TRUE(fs::exists(f + "/tick-00099.png"));
  EXPECT_TRUE(fs::exists(f + "/tick-00002.png/theirs"));
}

}  // namespace
}  // namespace quillex::host
