// What the program writes to standard output must arrive, or the run fails saying so.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace quillex::host {
namespace {

using testing::ChildRun;

// The program with standard output to the device, or closed when there is none.
ChildRun RunWithStdout(const std::vector<std::string>& args, const char* device) {
  if (device == nullptr) return testing::RunQuillex(args, {.stdoutClosed = true});
  const int fd = open(device, O_WRONLY | O_CLOEXEC);
  const ChildRun run = testing::RunQuillex(args, {.stdoutFd = fd});
  close(fd);
  return run;
}

struct StdoutCase {
  std::vector<std::string> args;
  const char* device;  // standard output; null: closed
  int code;
  const char* err;  // standard error: this one line, or nothing when empty
};

TEST(StandardOutput, AFailedWriteFailsTheRunInOneLine) {
  // The DOS message of a refused machine is the show's only text on standard output.
  testing::TempDir dir;
  const std::vector<std::string> refused = {"--headless", "--time",  "12:00:00.00",      "--cpu",
                                            "286",        "--trace", dir.Path("t.jsonl")};
  const std::vector<std::string> show = {"--headless", "--time",  "12:00:00.00",      "--input",
                                         "400:key=01", "--trace", dir.Path("t.jsonl")};
  const StdoutCase cases[] = {
      {{"--help"}, "/dev/full", 1, "quillex: write error: No space left on device\n"},
      {{"--version"}, "/dev/full", 1, "quillex: write error: No space left on device\n"},
      {{"--version"}, nullptr, 1, "quillex: write error: Bad file descriptor\n"},
      // The runner flushed it, and stdio forgets why a flush failed: as coreutils, no reason.
      {refused, "/dev/full", 1, "quillex: write error\n"},
      {{"--help"}, "/dev/null", 0, ""},
      {refused, "/dev/null", 0, ""},
      // Nothing to write, so a closed standard output is no failure.
      {show, nullptr, 0, ""},
  };
  for (const StdoutCase& c : cases) {
    SCOPED_TRACE(c.args.front() + " >" + (c.device != nullptr ? c.device : "&-"));
    const ChildRun run = RunWithStdout(c.args, c.device);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.err, c.err);
  }
}

}  // namespace
}  // namespace quillex::host
