// What the program writes to standard output must arrive, or the run fails saying so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace quillex::testing {
namespace {

// The program with standard output sent where `redirect` says, in the shell's words.
ChildRun RunWithStdout(std::vector<std::string> args, const std::string& redirect) {
  std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" " + redirect,
                                   QUILLEX_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv);
}

struct StdoutCase {
  std::vector<std::string> args;
  const char* redirect;
  int code;
  const char* err;  // all of standard error
};

TEST(StandardOutput, AFailedWriteFailsTheRunInOneLine) {
  TempDir dir;
  // The DOS message of a refused machine is the show's only text on standard output.
  const std::vector<std::string> refused = {
      "--headless", "--time", "12:00:00.00", "--cpu", "286", "--trace", dir.Path("refused.jsonl")};
  const std::vector<std::string> show = {"--headless", "--time",  "12:00:00.00",         "--input",
                                         "400:key=01", "--trace", dir.Path("show.jsonl")};
  const StdoutCase cases[] = {
      {{"--help"}, ">/dev/full", 1, "quillex: write error: No space left on device\n"},
      {{"--version"}, ">/dev/full", 1, "quillex: write error: No space left on device\n"},
      {{"--version"}, ">&-", 1, "quillex: write error: Bad file descriptor\n"},
      // The runner flushed it, and stdio forgets why a flush failed: as coreutils, no reason.
      {refused, ">/dev/full", 1, "quillex: write error\n"},
      {{"--help"}, ">/dev/null", 0, ""},
      {refused, ">/dev/null", 0, ""},
      // Nothing to write, so a closed standard output is no failure.
      {show, ">&-", 0, ""},
  };
  for (const StdoutCase& c : cases) {
    const ChildRun run = RunWithStdout(c.args, c.redirect);
    EXPECT_EQ(run.code, c.code) << c.args[0] << " " << c.redirect;
    EXPECT_EQ(run.err, c.err) << c.args[0] << " " << c.redirect;
  }
}

}  // namespace
}  // namespace quillex::testing
