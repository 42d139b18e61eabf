#include "outputs/run_cleanup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace quillex::host {
namespace {

using testing::TempDir;

// The status tells the truth: ended by the signal only when nothing of the run is left, and 0
// when the signal comes while the outputs are put in place.
TEST(RunCleanupDeathTest, AStopSignalEndsTheRunOnlyWhileItCanBeTakenBack) {
  TempDir dir;
  const std::string made = dir.Path(".quillex-made");
  const auto makeOne = [&made] {
    std::ofstream(made) << "part";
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
  EXPECT_FALSE(std::filesystem::exists(made));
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
  EXPECT_TRUE(std::filesystem::exists(made));
}

}  // namespace
}  // namespace quillex::host
