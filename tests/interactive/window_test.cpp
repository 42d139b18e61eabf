// The real program in a window on a virtual X server: the viewer's ways of ending the show (Esc,
// the right button, closing the window) and the machine without a display.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define QUILLEX_HAVE_XLIB_HEADER 1
#endif

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// The environment with some variables set (name=value) and others removed (name alone).
std::vector<std::string> Environment(std::initializer_list<std::string> changes) {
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

// A child process with its standard output in a pipe; killed if still running at the end.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
        int extraFd = -1) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (extraFd >= 0) posix_spawn_file_actions_adddup2(&actions, extraFd, 3);
    std::vector<char*> args, vars;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& v : env) vars.push_back(const_cast<char*>(v.c_str()));
    vars.push_back(nullptr);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), vars.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    out_ = out[0];
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  // The exit code once the process has ended within the timeout, reading its output meanwhile;
  // -1 for an ending by a signal; nothing if it still runs.
  std::optional<int> Wait(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!status_) {
      Drain(10);
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      } else if (Clock::now() >= deadline) {
        return std::nullopt;
      }
    }
    while (Drain(0)) {
    }
    return status_;
  }
  const std::string& Output() const { return output_; }

 private:
  bool Drain(int waitMs) {
    if (out_ < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
      return false;
    }
    pollfd fd{out_, POLLIN, 0};
    if (poll(&fd, 1, waitMs) <= 0) return false;
    char buffer[4096];
    const ssize_t got = read(out_, buffer, sizeof buffer);
    if (got <= 0) {  // the child closed its output; it may still run
      close(out_);
      out_ = -1;
      return false;
    }
    output_.append(buffer, static_cast<size_t>(got));
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  std::optional<int> status_;
  std::string output_;
};

// An X server of our own on a display number nobody else uses; stopped at the end.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    for (int attempt = 0; attempt < 20 && name_.empty(); ++attempt) {
      const int number = 300 + (getpid() * 7 + attempt * 13) % 600;
      const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
      struct stat info;
      if (stat(lock.c_str(), &info) == 0) continue;
      // Xvfb writes the display number to descriptor 3 once it accepts clients, or exits. It
      // writes again whenever it resets, so the pipe stays open, and -noreset keeps the server
      // as it is when a client's quick look at the display leaves it without clients.
      int ready[2];
      if (pipe2(ready, O_CLOEXEC) != 0) return;
      auto server = std::make_unique<Child>(
          std::vector<std::string>{"Xvfb", ":" + std::to_string(number), "-displayfd", "3",
                                   "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"},
          Environment({}), ready[1]);
      close(ready[1]);
      pollfd fd{ready[0], POLLIN, 0};
      char text[16] = {};
      if (poll(&fd, 1, 10'000) > 0 && read(ready[0], text, sizeof text - 1) > 0) {
        name_ = ":" + std::to_string(std::atoi(text));
        server_ = std::move(server);
        ready_ = ready[0];
      } else {
        close(ready[0]);
      }
    }
  }
  ~VirtualDisplay() {
    if (server_) {
      kill(server_->Pid(), SIGTERM);
      server_->Wait(5s);
    }
    if (ready_ >= 0) close(ready_);
  }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  std::unique_ptr<Child> server_;
  int ready_ = -1;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    display_ = std::make_unique<VirtualDisplay>();
    ASSERT_FALSE(display_->Name().empty()) << "no virtual X server could be started";
  }

  std::vector<std::string> DisplayEnvironment() const {
    // A sanitizer build of the show would otherwise fail on what the system's D-Bus library
    // keeps when SDL starts it.
    return Environment({"DISPLAY=" + display_->Name(), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                        "LSAN_OPTIONS=suppressions=" QUILLEX_SOURCE_DIR
                        "/tests/interactive/lsan_suppressions.txt"});
  }

  // Runs xdotool to its end; its output, or nothing if it failed or took too long.
  std::optional<std::string> Xdotool(std::vector<std::string> args,
                                     std::chrono::milliseconds timeout = 10s) {
    args.insert(args.begin(), "xdotool");
    Child tool(args, DisplayEnvironment());
    const std::optional<int> code = tool.Wait(timeout);
    if (code != 0) return std::nullopt;
    return tool.Output();
  }

  // Starts the show and waits for its window to be mapped; the window's id.
  std::string StartShow() {
    show_ = std::make_unique<Child>(std::vector<std::string>{QUILLEX_BINARY}, DisplayEnvironment());
    if (!show_->Started()) return "";
    const std::optional<std::string> found =
        Xdotool({"search", "--sync", "--onlyvisible", "--name", "^Quillex$"}, 20s);
    if (!found) return "";
    return found->substr(0, found->find('\n'));
  }

  // Repeats an action until the show ends or the deadline passes (a press while the title
  // is up is not a quit request, so the first may come too early); the exit code.
  std::optional<int> RepeatUntilEnded(const std::function<void()>& action,
                                      std::chrono::seconds deadline) {
    const auto until = Clock::now() + deadline;
    while (Clock::now() < until) {
      action();
      if (const std::optional<int> code = show_->Wait(1s)) return code;
    }
    return std::nullopt;
  }

  std::unique_ptr<VirtualDisplay> display_;
  std::unique_ptr<Child> show_;
};

// The show lasts about 80 seconds; an ending well before that came from the viewer.
constexpr auto ViewerDeadline = 30s;

TEST_F(WindowTest, HeldEscEndsTheShow) {
  const std::string window = StartShow();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", window}));
  const std::optional<int> code = RepeatUntilEnded(
      [&] {
        // A press released within the frame is not seen, by design: hold it.
        Xdotool({"keydown", "Escape"});
        std::this_thread::sleep_for(300ms);
        Xdotool({"keyup", "Escape"});
      },
      ViewerDeadline);
  ASSERT_TRUE(code) << "Esc did not end the show";
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(show_->Output(), "");
}

TEST_F(WindowTest, HeldRightButtonEndsTheShow) {
  const std::string window = StartShow();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(Xdotool({"mousemove", "--window", window, "--sync", "100", "100"}));
  const std::optional<int> code = RepeatUntilEnded(
      [&] {
        Xdotool({"mousedown", "3"});
        std::this_thread::sleep_for(300ms);
        Xdotool({"mouseup", "3"});
      },
      ViewerDeadline);
  ASSERT_TRUE(code) << "the right button did not end the show";
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(show_->Output(), "");
}

#ifdef QUILLEX_HAVE_XLIB_HEADER
// Asks the window to close as a window manager does: WM_PROTOCOLS / WM_DELETE_WINDOW. Xlib is
// loaded at run time so that the tests need not link it.
bool SendDeleteWindow(const std::string& display, const std::string& window) {
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (xlib == nullptr) return false;
  auto open = reinterpret_cast<Display* (*)(const char*)>(dlsym(xlib, "XOpenDisplay"));
  auto atom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(xlib, "XInternAtom"));
  auto send = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(
      dlsym(xlib, "XSendEvent"));
  auto flush = reinterpret_cast<int (*)(Display*)>(dlsym(xlib, "XFlush"));
  auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(xlib, "XCloseDisplay"));
  bool sent = false;
  if (open && atom && send && flush && closeDisplay) {
    if (Display* x = open(display.c_str())) {
      XEvent event;
      std::memset(&event, 0, sizeof event);
      event.xclient.type = ClientMessage;
      event.xclient.window = std::stoul(window);
      event.xclient.message_type = atom(x, "WM_PROTOCOLS", False);
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(atom(x, "WM_DELETE_WINDOW", False));
      event.xclient.data.l[1] = CurrentTime;
      sent = send(x, event.xclient.window, False, NoEventMask, &event) != 0;
      flush(x);
      closeDisplay(x);
    }
  }
  dlclose(xlib);
  return sent;
}

// Closing the window ends the show at once, whether the title or the desktop is up.
class CloseWindowTest : public WindowTest,
                        public ::testing::WithParamInterface<std::chrono::milliseconds> {};

TEST_P(CloseWindowTest, ClosingTheWindowEndsTheShowPromptly) {
  const std::string window = StartShow();
  ASSERT_FALSE(window.empty());
  std::this_thread::sleep_for(GetParam());
  ASSERT_TRUE(SendDeleteWindow(display_->Name(), window));
  const std::optional<int> code = show_->Wait(3s);
  ASSERT_TRUE(code) << "the show went on after its window was closed";
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(show_->Output(), "");
}

INSTANTIATE_TEST_SUITE_P(CloseWindow, CloseWindowTest, ::testing::Values(500ms, 7000ms),
                         [](const auto& test) {
                           // The title card is up for the first few seconds.
                           return (test.param < 3s ? "Title" : "Desktop") +
                                  std::to_string(test.param.count()) + "ms";
                         });
#endif

// With no display at all the show runs on a PC without a VGA and says so, and SDL's drivers
// that show nothing count as no display.
TEST(NoDisplay, TheShowSaysItNeedsAVga) {
  for (const char* driver :
       {"SDL_VIDEODRIVER", "SDL_VIDEODRIVER=offscreen", "SDL_VIDEODRIVER=dummy"}) {
    SCOPED_TRACE(driver);
    Child show({QUILLEX_BINARY}, Environment({"DISPLAY", "WAYLAND_DISPLAY", driver}));
    ASSERT_TRUE(show.Started());
    const std::optional<int> code = show.Wait(20s);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(show.Output(), "At least a VGA adapter is required\r\n");
  }
}

}  // namespace
