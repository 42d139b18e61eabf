#include "outputs/run_cleanup.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace quillex::host::run {
namespace {

struct Made {
  std::vector<std::string> files, trees, createdDirs;
  pid_t encoder = -1;
};

Made& Registry() {
  static Made made;
  return made;
}

volatile sig_atomic_t caught = 0;
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void Remember(int number) {
  if (caught == 0) caught = number;
}

void Erase(std::vector<std::string>& list, const std::string& item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

void RemoveTree(const std::string& dir) {
  if (DIR* stream = opendir(dir.c_str())) {
    while (const dirent* entry = readdir(stream)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") unlink((dir + "/" + name).c_str());
    }
    closedir(stream);
  }
  rmdir(dir.c_str());
}

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int number : kStopSignals) sigaddset(&set, number);
  return set;
}

}  // namespace

void AddFile(const std::string& path) {
  Registry().files.push_back(path);
}
void DropFile(const std::string& path) {
  Erase(Registry().files, path);
}
void AddTree(const std::string& dir) {
  Registry().trees.push_back(dir);
}
void DropTree(const std::string& dir) {
  Erase(Registry().trees, dir);
}
void AddCreatedDir(const std::string& dir) {
  Registry().createdDirs.push_back(dir);
}
void ForgetCreatedDirs() {
  Registry().createdDirs.clear();
}
void SetEncoder(pid_t group) {
  Registry().encoder = group;
}
void DropEncoder() {
  Registry().encoder = -1;
}

void TakeBack() {
  Made& made = Registry();
  if (made.encoder > 0) {
    // Killed outright: asked politely, an encoder would finish the file we are about to remove.
    kill(-made.encoder, SIGKILL);
    while (waitpid(made.encoder, nullptr, 0) < 0 && errno == EINTR) {
    }
    made.encoder = -1;
  }
  for (const std::string& file : made.files) unlink(file.c_str());
  for (const std::string& tree : made.trees) RemoveTree(tree);
  // Innermost first.
  for (auto dir = made.createdDirs.rbegin(); dir != made.createdDirs.rend(); ++dir) {
    rmdir(dir->c_str());
  }
  made = Made{};
}

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = Remember;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked write or wait returns so the run can stop
  for (const int number : kStopSignals) sigaction(number, &action, nullptr);
}

void WaitFor(int fd, short events, int timeoutMs) {
  // Held from the look at the flag until ppoll lets them in again, so none slips in between.
  const sigset_t stops = StopSet();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &stops, &before);
  if (caught == 0) {
    pollfd wanted{fd, events, 0};
    const timespec limit{timeoutMs / 1000, timeoutMs % 1000 * 1000000L};
    ppoll(&wanted, fd >= 0 ? 1 : 0, timeoutMs >= 0 ? &limit : nullptr, &before);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  StopIfAsked();
}

void StopIfAsked() {
  if (caught != 0) EndBySignal(caught);
}

void EndBySignal(int number) {
  TakeBack();
  // SIGQUIT's default action also dumps core: a file the run did not ask for.
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  ::signal(number, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(number);
  _exit(128 + number);  // only if the default action did not end us
}

void Fail(const std::string& line) {
  TakeBack();
  std::fprintf(stderr, "quillex: %s\n", line.c_str());
  std::fflush(stderr);
  _exit(1);
}

void HoldStopSignals() {
  const sigset_t set = StopSet();
  sigprocmask(SIG_BLOCK, &set, nullptr);
  StopIfAsked();
}

void ReleaseStopSignals() {
  // Nothing is left to take back, so a signal held meanwhile is dropped: ending by it would say
  // the run left nothing, when every output is in place.
  for (const int number : kStopSignals) ::signal(number, SIG_IGN);
  const sigset_t set = StopSet();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  caught = 0;
}

}  // namespace quillex::host::run
