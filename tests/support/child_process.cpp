/*
 * Runs a command as a child process for tests, with stdin from /dev/null, stdout going to a pipe,
 * to a given descriptor or closed, and stderr always going to a pipe. Drain polls both pipes and
 * appends what arrives to output_ and errors_; Wait pairs that draining with non-blocking waitpid
 * calls until the child ends or a deadline passes, then records the exit code and signal. A child
 * still unreaped when destroyed is killed, reaped and drained. Children that report errors hand
 * their stderr to a test listener, which prints it only when the running test fails. Run wraps one
 * start, wait and collect, and records a test failure if the child cannot start or does not
 * finish.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

extern char** environ;

namespace quillex::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The test's environment with the changes made.
std::vector<std::string> Environment(const std::vector<std::string>& changes) {
  // Entries named by a change are dropped, then each change with an '=' is added. For example,
  // {"TZ=UTC", "HOME"} replaces TZ and removes HOME.
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string line = *entry;
    const std::string name = line.substr(0, line.find('='));
    bool changed = false;
    for (const std::string& change : changes) {
      changed = changed || change.substr(0, change.find('=')) == name;
    }
    if (!changed) result.push_back(line);
  }
  for (const std::string& change : changes) {
    if (change.find('=') != std::string::npos) result.push_back(change);
  }
  return result;
}

// What the children of the running test said on standard error, printed if it fails. Children
// end before the test does (fixtures are gone by then), so every one is here.
class ChildErrors : public ::testing::EmptyTestEventListener {
 public:
  // Created and appended to the listener list on first use; googletest deletes appended listeners
  // itself, so it is never deleted here.
  static ChildErrors& Instance() {
    // The listener list owns it.
    static ChildErrors* const instance = [] {
      auto* created = new ChildErrors;
      ::testing::UnitTest::GetInstance()->listeners().Append(created);
      return created;
    }();
    return *instance;
  }
  // An empty stderr adds nothing. Text is gathered under the mutex and given a final newline so
  // that each block ends its own line.
  void Add(const std::string& command, const std::string& ending, const std::string& errors) {
    if (errors.empty()) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    said_ += "--- " + command + " (" + ending + ") said on stderr:\n" + errors;
    if (!errors.ends_with('\n')) said_ += '\n';
  }
  // The collected text is printed only for a failed test, but it is cleared after every test, so
  // the next test starts empty.
  void OnTestEnd(const ::testing::TestInfo& test) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (test.result()->Failed() && !said_.empty()) std::printf("%s", said_.c_str());
    std::fflush(stdout);
    said_.clear();
  }

 private:
  std::mutex mutex_;
  std::string said_;
};

}  // namespace

Child::Child(std::vector<std::string> argv, ChildOptions options)
    : argv_(std::move(argv)), options_(std::move(options)) {
  ChildErrors::Instance();
  int out[2] = {-1, -1}, err[2] = {-1, -1};
  // The stdout pipe is made only when stdout is neither given nor closed. O_CLOEXEC keeps the pipe
  // ends out of the child; only the dup2 copies onto 1 and 2 survive the exec.
  if (options_.stdoutFd < 0 && !options_.stdoutClosed && pipe2(out, O_CLOEXEC) != 0) return;
  if (pipe2(err, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (options_.stdoutClosed) {
    posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_adddup2(&actions, options_.stdoutFd >= 0 ? options_.stdoutFd : out[1],
                                     STDOUT_FILENO);
  }
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  if (options_.fd3 >= 0) posix_spawn_file_actions_adddup2(&actions, options_.fd3, 3);
  if (!options_.cwd.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, options_.cwd.c_str());
  }
  // A test run in the background inherits SIGINT ignored; the child gets the defaults.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, number);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  // A process group of 0 makes the child lead a group of its own, so Signal can reach all its
  // descendants through −pid_.
  if (options_.ownGroup) {
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  posix_spawnattr_setflags(&attributes, flags);
  std::vector<char*> args, vars;
  // The pointers point into argv_ and env, which both outlive the posix_spawnp call that reads
  // them.
  for (std::string& arg : argv_) args.push_back(arg.data());
  args.push_back(nullptr);
  std::vector<std::string> env = Environment(options_.env);
  for (std::string& var : env) vars.push_back(var.data());
  vars.push_back(nullptr);
  if (posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), vars.data()) != 0) {
    pid_ = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent closes its write ends, so that reads see end of file once the child, and whatever
  // inherited them, is gone.
  if (out[1] >= 0) close(out[1]);
  close(err[1]);
  out_ = out[0];
  err_ = err[0];
}

Child::~Child() {
  // Runs only for a child that started and was not reaped by Wait: kill it, reap it, read what is
  // left, then report its stderr.
  if (pid_ > 0 && !code_) {
    Signal(SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    // Drain(0) returns false only when nothing was read, so the loop empties both pipes without
    // waiting.
    while (Drain(0)) {
    }
    if (options_.reportErrors) {
      ChildErrors::Instance().Add(Command(), "killed at the end of the test", errors_);
    }
  }
  if (out_ >= 0) close(out_);
  if (err_ >= 0) close(err_);
}

void Child::Signal(int number) const {
  if (pid_ > 0) kill(options_.ownGroup ? -pid_ : pid_, number);
}

// Returns nullopt if the child never started or the deadline passes. Each turn drains for up to 10
// ms, so a child that fills a pipe cannot block while being waited for.
std::optional<int> Child::Wait(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return std::nullopt;
  const auto deadline = Clock::now() + timeout;
  while (!code_) {
    Drain(10);
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      // A child ended by a signal gets 128 plus its number; for example, SIGKILL (9) gives 137.
      // Once code_ is set, later calls return it at once.
      code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + signal_;
      while (Drain(0)) {
      }
      if (options_.reportErrors) {
        ChildErrors::Instance().Add(Command(),
                                    signal_ != 0 ? std::string("ended by ") + strsignal(signal_)
                                                 : "exit " + std::to_string(*code_),
                                    errors_);
      }
    } else if (Clock::now() >= deadline) {
      return std::nullopt;
    }
  }
  return code_;
}

const std::string& Child::Output() {
  while (Drain(0)) {
  }
  return output_;
}

const std::string& Child::Errors() {
  while (Drain(0)) {
  }
  return errors_;
}

// An argument holding a space or a quote is wrapped in single quotes; for example, {"echo", "a b"}
// gives `echo 'a b'`.
std::string Child::Command() const {
  std::string command;
  for (const std::string& arg : argv_) {
    if (!command.empty()) command += ' ';
    command += arg.find_first_of(" '\"") == std::string::npos ? arg : "'" + arg + "'";
  }
  return command;
}

// Returns true only if some bytes were read. With both pipes closed, it just sleeps waitMs, which
// keeps Wait's loop paced.
bool Child::Drain(int waitMs) {
  if (out_ < 0 && err_ < 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    return false;
  }
  // poll ignores an entry whose descriptor is −1, so a pipe already closed is skipped without
  // being removed from the array.
  pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
  if (poll(fds, 2, waitMs) <= 0) return false;
  bool any = false;
  for (pollfd& fd : fds) {
    if (fd.fd < 0 || fd.revents == 0) continue;
    int& own = fd.fd == out_ ? out_ : err_;
    std::string& text = fd.fd == out_ ? output_ : errors_;
    char buffer[65536];
    const ssize_t got = read(fd.fd, buffer, sizeof buffer);
    // A read of zero or less closes that pipe and marks it −1. Wait still learns of the child's
    // end through waitpid, not through the pipes.
    if (got <= 0) {  // closed; the child may still run
      close(own);
      own = -1;
      continue;
    }
    text.append(buffer, static_cast<size_t>(got));
    any = true;
  }
  return any;
}

// On a start failure or a timeout, it records a test failure and returns a default ChildRun. A
// timed-out child is killed by Child's destructor on return.
ChildRun Run(std::vector<std::string> argv, ChildOptions options, std::chrono::seconds timeout) {
  Child child(std::move(argv), std::move(options));
  ChildRun run;
  if (!child.Started()) {
    ADD_FAILURE() << "cannot start " << child.Command();
    return run;
  }
  const std::optional<int> code = child.Wait(timeout);
  if (!code) {
    ADD_FAILURE() << "still running after " << timeout.count() << " s: " << child.Command();
    return run;
  }
  run.code = *code;
  run.signal = child.EndingSignal();
  run.out = child.Output();
  run.err = child.Errors();
  return run;
}

}  // namespace quillex::testing
