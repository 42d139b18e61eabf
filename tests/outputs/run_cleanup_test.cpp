// Taking a run back removes every folder it made for an output, however deep, and nothing else;
// a stop signal ends the run only while it can be taken back.
#include "outputs/run_cleanup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "outputs/frames_folder.h"
#include "support/files.h"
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
  std::sort(paths.begin(), paths.end());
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

// The status tells the truth: ended by the signal only when nothing of the run is left, and 0
// when the signal comes while the outputs are put in place.
TEST(RunCleanupDeathTest, AStopSignalEndsTheRunOnlyWhileItCanBeTakenBack) {
  TempDir dir;
  const std::string made = dir.Path(".quillex-made");
  const auto makeOne = [&made] {
    testing::WriteFile(made, "part");
    run::AddFile(made);
  };
  // Before the outputs are put in place: taken back, ended by the signal.
  EXPECT_EXIT(
      {
        run::CatchStopSignals();
        makeOne();
        raise(SIGINT);
        run::HoldStopSignals();
        _exit(0);
      },
      ::testing::KilledBySignal(SIGINT), "");
  EXPECT_FALSE(fs::exists(made));
  // While they are put in place: held, then dropped, as the run is complete.
  EXPECT_EXIT(
      {
        run::CatchStopSignals();
        makeOne();
        run::HoldStopSignals();
        raise(SIGTERM);
        run::DropFile(made);  // renamed into place
        run::ReleaseStopSignals();
        raise(SIGHUP);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(fs::exists(made));
}

}  // namespace
}  // namespace quillex::host
