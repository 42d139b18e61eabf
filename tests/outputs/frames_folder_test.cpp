#include "outputs/frames_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/temp_dir.h"

namespace quillex::host {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// An earlier run's frames go only once this run's are all in place.
TEST(FramesFolder, OldFramesStayUntilTheNewOnesAreInPlace) {
  TempDir dir;
  const std::string f = dir.Path("f");
  fs::create_directory(f);
  std::ofstream(f + "/tick-00099.png") << "earlier";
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
