// The one way tests start a program: its standard output and error read through pipes (or its
// output given to a descriptor), its exit code or the signal that ended it, and what it said on
// standard error shown under any test that fails.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace quillex::testing {

struct ChildOptions {
  std::vector<std::string> env{};  // NAME=value sets a variable, NAME alone removes it
  std::string cwd{};               // empty: the test's own
  int stdoutFd = -1;               // the child's standard output; -1: read by the test
  bool stdoutClosed = false;       // no standard output at all, as `>&-` in a shell
  int fd3 = -1;                    // given to the child as descriptor 3
  bool ownGroup = false;           // a process group of its own, as a shell job has
  bool reportErrors = true;        // its standard error shown when the test fails
};

class Child {
 public:
  explicit Child(std::vector<std::string> argv, ChildOptions options = {});
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // Kills it if it still runs.
  ~Child();

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // To its process group when it has one, as Ctrl+C in a terminal.
  void Signal(int number) const;

  // The exit code once it has ended within the timeout, or 128 + the signal that ended it, as a
  // shell says; nothing while it still runs. Reads its output meanwhile.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  // The signal that ended it; 0 when it exited.
  int EndingSignal() const { return signal_; }
  const std::string& Output();
  const std::string& Errors();
  // The command line, for messages.
  std::string Command() const;

 private:
  bool Drain(int waitMs);

  std::vector<std::string> argv_;
  ChildOptions options_;
  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  std::optional<int> code_;
  int signal_ = 0;
  std::string output_, errors_;
};

struct ChildRun {
  int code = -1;   // the exit code, or 128 + the signal
  int signal = 0;  // the signal that ended it; 0 when it exited
  std::string out, err;
};

// Runs the program to its end. One still running after the timeout is killed and fails the test.
ChildRun Run(std::vector<std::string> argv, ChildOptions options = {},
             std::chrono::seconds timeout = std::chrono::seconds(120));

#ifdef QUILLEX_BINARY
// The program under test with these arguments.
inline std::vector<std::string> Quillex(std::vector<std::string> args) {
  args.insert(args.begin(), QUILLEX_BINARY);
  return args;
}
inline ChildRun RunQuillex(std::vector<std::string> args, ChildOptions options = {}) {
  return Run(Quillex(std::move(args)), std::move(options));
}
#endif

}  // namespace quillex::testing
