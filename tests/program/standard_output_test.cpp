// What the program writes to standard output must arrive, or the run fails saying so.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace quillex::host {
namespace {

struct ChildRun {
  int code = -1;
  std::string err;
};

// The program with standard output sent where `redirect` says, in the shell's words.
ChildRun RunWithStdout(const std::string& args, const std::string& redirect) {
  testing::TempDir dir;
  const std::string command = std::string("'") + QUILLEX_BINARY + "' " + args + " " + redirect +
                              " 2>'" + dir.Path("err") + "' </dev/null";
  const int status = std::system(command.c_str());
  ChildRun run;
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(dir.Path("err"));
  std::ostringstream err;
  err << in.rdbuf();
  run.err = err.str();
  return run;
}

struct StdoutCase {
  std::string args;
  const char* redirect;
  int code;
  const char* err;  // standard error: this one line, or nothing when empty
};

TEST(StandardOutput, AFailedWriteFailsTheRunInOneLine) {
  // The DOS message of a refused machine is the show's only text on standard output.
  testing::TempDir dir;
  const std::string trace = " --trace '" + dir.Path("t.jsonl") + "'";
  const std::string refused = "--headless --time 12:00:00.00 --cpu 286" + trace;
  const std::string show = "--headless --time 12:00:00.00 --input 400:key=01" + trace;
  const StdoutCase cases[] = {
      {"--help", ">/dev/full", 1, "quillex: write error: No space left on device\n"},
      {"--version", ">/dev/full", 1, "quillex: write error: No space left on device\n"},
      {"--version", ">&-", 1, "quillex: write error: Bad file descriptor\n"},
      // The runner flushed it, and stdio forgets why a flush failed: as coreutils, no reason.
      {refused, ">/dev/full", 1, "quillex: write error\n"},
      {"--help", ">/dev/null", 0, ""},
      {refused, ">/dev/null", 0, ""},
      // Nothing to write, so a closed standard output is no failure.
      {show, ">&-", 0, ""},
  };
  for (const StdoutCase& c : cases) {
    const ChildRun run = RunWithStdout(c.args, c.redirect);
    EXPECT_EQ(run.code, c.code) << c.args << " " << c.redirect << "\nstderr: " << run.err;
    EXPECT_EQ(run.err, c.err) << c.args << " " << c.redirect;
  }
}

}  // namespace
}  // namespace quillex::host
