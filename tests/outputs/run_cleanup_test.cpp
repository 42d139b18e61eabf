// Taking a run back removes every folder it made for an output, however deep, and nothing else.
#include "outputs/run_cleanup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "outputs/frames_folder.h"
#include "support/temp_dir.h"

namespace quillex::host {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Everything under the folder, relative to it.
std::vector<std::string> Tree(const std::string& dir) {
  std::vector<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    paths.push_back(fs::relative(entry.path(), dir).string());
  }
  return paths;
}

TEST(RunCleanup, TakingBackRemovesTheFoldersTheRunMadeInnermostFirst) {
  struct Case {
    const char* frames;                  // --frames, under the scratch folder
    std::vector<std::string> existing;   // folders there before the run
    std::vector<std::string> remaining;  // what taking the run back leaves
  };
  const Case cases[] = {
      {"f", {}, {}},
      {"a/f", {}, {}},
      {"a/b/f", {}, {}},
      {"keep/a/f", {"keep"}, {"keep"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    TempDir dir;
    for (const std::string& folder : c.existing) fs::create_directories(dir.Path(folder));
    FramesFolder frames;
    ASSERT_EQ(frames.Prepare(dir.Path(c.frames)), "");
    run::TakeBack();
    EXPECT_EQ(Tree(dir.Path()), c.remaining) << "taking the run back left folders it made";
  }
}

}  // namespace
}  // namespace quillex::host
