// The real program in a window on a virtual X server: the viewer's ways of ending the show (Esc,
// the right button, closing the window) and the machine without a display.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/files.h"
#include "support/temp_dir.h"

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define QUILLEX_HAVE_XLIB_HEADER 1
#endif

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using quillex::testing::Child;
using quillex::testing::ChildOptions;
using quillex::testing::ReadFile;
using quillex::testing::TempDir;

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
          ChildOptions{.fd3 = ready[1], .reportErrors = false});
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
      server_->Signal(SIGTERM);
      server_->Wait(5s);
    }
    if (ready_ >= 0) close(ready_);
  }
  const std::string& Name() const { return name_; }
  // The server dies, as when the desktop session ends.
  void Kill() {
    if (server_) server_->Signal(SIGKILL);
  }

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

  ChildOptions OnDisplay() const {
    // A sanitizer build of the show would otherwise fail on what the system's D-Bus library
    // keeps when SDL starts it.
    return {.env = {"DISPLAY=" + display_->Name(), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                    "LSAN_OPTIONS=suppressions=" QUILLEX_SOURCE_DIR
                    "/tests/interactive/lsan_suppressions.txt:print_suppressions=0"}};
  }

  // Runs xdotool to its end; its output, or nothing if it failed or took too long.
  std::optional<std::string> Xdotool(std::vector<std::string> args,
                                     std::chrono::milliseconds timeout = 10s) {
    args.insert(args.begin(), "xdotool");
    Child tool(args, OnDisplay());
    const std::optional<int> code = tool.Wait(timeout);
    if (code != 0) return std::nullopt;
    return tool.Output();
  }

  // Starts the show and waits for its window to be mapped; the window's id.
  std::string StartShow(std::vector<std::string> args = {}) {
    args.insert(args.begin(), QUILLEX_BINARY);
    show_ = std::make_unique<Child>(args, OnDisplay());
    if (!show_->Started()) return "";
    const std::optional<std::string> found =
        Xdotool({"search", "--sync", "--onlyvisible", "--name", "^Quillex$"}, 20s);
    if (!found) return "";
    return found->substr(0, found->find('\n'));
  }

  // Polls a condition until it holds or the deadline passes.
  static bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds deadline = 20s) {
    const auto until = Clock::now() + deadline;
    while (Clock::now() < until) {
      if (condition()) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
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
// Xlib, loaded at run time so that the tests need not link it.
class Xlib {
 public:
  explicit Xlib(const std::string& display) {
    library_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) return;
    auto open = reinterpret_cast<Display* (*)(const char*)>(dlsym(library_, "XOpenDisplay"));
    atom_ = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(library_, "XInternAtom"));
    send_ = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(
        dlsym(library_, "XSendEvent"));
    destroy_ = reinterpret_cast<int (*)(Display*, Window)>(dlsym(library_, "XDestroyWindow"));
    sync_ = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(library_, "XSync"));
    close_ = reinterpret_cast<int (*)(Display*)>(dlsym(library_, "XCloseDisplay"));
    owner_ = reinterpret_cast<Window (*)(Display*, Atom)>(dlsym(library_, "XGetSelectionOwner"));
    if (open && atom_ && send_ && destroy_ && sync_ && close_ && owner_) {
      display_ = open(display.c_str());
    }
  }
  ~Xlib() {
    if (display_ != nullptr) close_(display_);
    if (library_ != nullptr) dlclose(library_);
  }
  Xlib(const Xlib&) = delete;
  Xlib& operator=(const Xlib&) = delete;

  // Asks the window to close as a window manager does: WM_PROTOCOLS / WM_DELETE_WINDOW.
  bool SendDeleteWindow(const std::string& window) {
    if (display_ == nullptr) return false;
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = std::stoul(window);
    event.xclient.message_type = atom_(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(atom_(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = send_(display_, event.xclient.window, False, NoEventMask, &event) != 0;
    sync_(display_, False);
    return sent;
  }
  // A window manager holds the WM_S0 selection while it manages the screen.
  bool HasWindowManager() {
    return display_ != nullptr && owner_(display_, atom_(display_, "WM_S0", False)) != None;
  }
  // Destroys the window from outside, as a crashing window manager or xkill-like tool may.
  bool DestroyWindow(const std::string& window) {
    if (display_ == nullptr) return false;
    destroy_(display_, std::stoul(window));
    sync_(display_, False);
    return true;
  }

 private:
  void* library_ = nullptr;
  Display* display_ = nullptr;
  Atom (*atom_)(Display*, const char*, Bool) = nullptr;
  Status (*send_)(Display*, Window, Bool, long, XEvent*) = nullptr;
  int (*destroy_)(Display*, Window) = nullptr;
  int (*sync_)(Display*, Bool) = nullptr;
  int (*close_)(Display*) = nullptr;
  Window (*owner_)(Display*, Atom) = nullptr;
};

// Every way the viewer or the desktop can take the window away ends the show promptly with 0,
// whether the title or the desktop is up, paused or not, in a window or full screen, with or
// without a window manager.
enum class Ending { DeleteWindow, DestroyWindow, DisplayDies, Terminate, Interrupt };
struct EndingCase {
  const char* name;
  Ending how;
  std::chrono::milliseconds after;
  bool windowManager = false;
  bool paused = false;
  bool fullscreen = false;
};

void PrintTo(const EndingCase& ending, std::ostream* out) {
  *out << ending.name;
}

class EndingTest : public WindowTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(EndingTest, EndsTheShowPromptlyWithZero) {
  std::unique_ptr<Child> manager;
  if (GetParam().windowManager) {
    if (!OnPath("openbox")) GTEST_SKIP() << "needs openbox";
    manager = std::make_unique<Child>(std::vector<std::string>{"openbox"}, OnDisplay());
    ASSERT_TRUE(WaitFor([&] { return Xlib(display_->Name()).HasWindowManager(); }));
  }
  const std::string window =
      StartShow(GetParam().fullscreen ? std::vector<std::string>{"--fullscreen"}
                                      : std::vector<std::string>{});
  ASSERT_FALSE(window.empty());
  std::this_thread::sleep_for(GetParam().after);
  if (GetParam().paused) {
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", window}));
    ASSERT_TRUE(Xdotool({"key", "space"}));
    ASSERT_TRUE(WaitFor([&] {
      const std::optional<std::string> name = Xdotool({"getwindowname", window});
      return name && name->find("paused") != std::string::npos;
    }));
  }
  switch (GetParam().how) {
    case Ending::DeleteWindow:
      ASSERT_TRUE(Xlib(display_->Name()).SendDeleteWindow(window));
      break;
    case Ending::DestroyWindow:
      ASSERT_TRUE(Xlib(display_->Name()).DestroyWindow(window));
      break;
    case Ending::DisplayDies:
      display_->Kill();
      break;
    case Ending::Terminate:
      show_->Signal(SIGTERM);
      break;
    case Ending::Interrupt:
      show_->Signal(SIGINT);
      break;
  }
  const std::optional<int> code = show_->Wait(10s);
  ASSERT_TRUE(code) << "the show went on";
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(show_->Output(), "");
  EXPECT_EQ(show_->Errors(), "") << "no Xlib or SDL text";
}

INSTANTIATE_TEST_SUITE_P(
    Window, EndingTest,
    ::testing::Values(
        EndingCase{"ClosedAtTitle500ms", Ending::DeleteWindow, 500ms},
        EndingCase{"ClosedAtDesktop7000ms", Ending::DeleteWindow, 7000ms},
        EndingCase{"Destroyed", Ending::DestroyWindow, 1500ms},
        EndingCase{"DisplayDies", Ending::DisplayDies, 1500ms},
        EndingCase{"Sigterm", Ending::Terminate, 1500ms},
        EndingCase{"Sigint", Ending::Interrupt, 1500ms},
        // A window another client destroys under a window manager once hung in
        // SDL's wait for its unmapping.
        EndingCase{"DestroyedUnderManager", Ending::DestroyWindow, 1500ms, true},
        EndingCase{"DestroyedUnderManagerPaused", Ending::DestroyWindow, 7000ms, true, true},
        EndingCase{"DestroyedUnderManagerFullScreen", Ending::DestroyWindow, 1500ms, true, false,
                   true},
        EndingCase{"ClosedUnderManagerPausedFullScreen", Ending::DeleteWindow, 7000ms, true, true,
                   true},
        EndingCase{"SigtermUnderManagerPaused", Ending::Terminate, 1500ms, true, true}),
    [](const ::testing::TestParamInfo<EndingCase>& param) {
      return std::string(param.param.name);
    });

// An absurd size request is clamped; the show goes on, and ends as usual.
TEST_F(WindowTest, AbsurdSizeIsSurvived) {
  const std::string window = StartShow();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(Xdotool({"windowsize", window, "40000", "40000"}));
  ASSERT_TRUE(WaitFor([&] {
    const std::optional<std::string> geometry = Xdotool({"getwindowgeometry", window});
    return geometry && geometry->find("Geometry: 40000x40000") == std::string::npos;
  }));
  ASSERT_TRUE(Xdotool({"windowsize", window, "1000", "333"}));
  EXPECT_FALSE(show_->Wait(1500ms)) << "the show ended";
  Xlib x(display_->Name());
  ASSERT_TRUE(x.SendDeleteWindow(window));
  const std::optional<int> code = show_->Wait(10s);
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0);
}
#endif

// The tick a screenshot's name carries.
int TickOf(const std::string& name) {
  const size_t at = name.rfind("-t");
  return at == std::string::npos ? -1 : std::atoi(name.c_str() + at + 2);
}

class PlayerTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    window_ = StartShow({"--time", "12:00:00.00", "--screenshots", shots_.Path()});
    ASSERT_FALSE(window_.empty());
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", window_}));
  }

  std::vector<std::string> Shots() const {
    std::vector<std::string> names = shots_.Entries();
    std::sort(names.begin(), names.end());
    return names;
  }
  // Presses the key and waits for the screenshot it saves; its name.
  std::string Screenshot(const std::string& key = "F12") {
    const std::vector<std::string> before = Shots();
    if (!Xdotool({"key", key})) return "";
    std::string added;
    WaitFor([&] {
      for (const std::string& name : Shots()) {
        if (std::find(before.begin(), before.end(), name) == before.end()) added = name;
      }
      return !added.empty();
    });
    return added;
  }
  bool TitleSaysPaused(bool paused) {
    return WaitFor([&] {
      const std::optional<std::string> name = Xdotool({"getwindowname", window_});
      return name && (name->find("paused") != std::string::npos) == paused;
    });
  }
  bool TogglePause(bool paused) { return Xdotool({"key", "space"}) && TitleSaysPaused(paused); }
  // The whole screen as raw RGB, with or without the desktop's pointer drawn in.
  std::string Grab(bool drawMouse) {
    const std::string path = shots_.Path(drawMouse ? "with.rgb" : "without.rgb");
    Child ffmpeg({"ffmpeg", "-loglevel", "error", "-y", "-f", "x11grab", "-draw_mouse",
                  drawMouse ? "1" : "0", "-video_size", "1024x768", "-i", display_->Name(),
                  "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", path},
                 OnDisplay());
    const std::optional<int> code = ffmpeg.Wait(20s);
    return code == 0 ? ReadFile(path) : std::string();
  }

  TempDir shots_;
  std::string window_;
};

// Paused, the PC stands still: screenshots two seconds apart carry the same tick; a step is
// exactly one tick; on resume time goes on from there at 18.2 ticks a second, no catch-up.
TEST_F(PlayerTest, PauseHoldsStepsOneTickAndResumesWithoutCatchingUp) {
  ASSERT_TRUE(TogglePause(true));
  // The window may still show the last picture from before the pause took hold.
  std::string first = Screenshot();
  ASSERT_TRUE(WaitFor([&] {
    const std::string next = Screenshot();
    const bool still = ReadFile(shots_.Path(next)) == ReadFile(shots_.Path(first));
    first = next;
    return still;
  }));
  std::this_thread::sleep_for(2s);
  const std::string second = Screenshot("ctrl+F5");
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(TickOf(first), TickOf(second)) << first << " / " << second;
  EXPECT_EQ(ReadFile(shots_.Path(first)), ReadFile(shots_.Path(second))) << "the picture moved";

  ASSERT_TRUE(Xdotool({"key", "Right"}));
  std::string stepped;
  ASSERT_TRUE(WaitFor([&] {
    stepped = Screenshot();
    return TickOf(stepped) != TickOf(second);
  }));
  EXPECT_EQ(TickOf(stepped), TickOf(second) + 1);
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(TickOf(Screenshot()), TickOf(stepped)) << "the step did not hold";

  const auto resumed = Clock::now();
  ASSERT_TRUE(TogglePause(false));
  std::this_thread::sleep_until(resumed + 1s);
  const auto asked = Clock::now();
  const std::string later = Screenshot();
  const auto saved = Clock::now();
  const auto seconds = [&](Clock::time_point t) {
    return std::chrono::duration<double>(t - resumed).count();
  };
  const int ticks = TickOf(later) - TickOf(stepped);
  // The screenshot holds the picture the window last took: on a machine busy with other tests
  // it may be a few hundred milliseconds old. A catch-up would add the seconds spent paused.
  EXPECT_GE(ticks, static_cast<int>(18.2 * seconds(asked)) - 9) << later;
  EXPECT_LE(ticks, static_cast<int>(18.2 * seconds(saved)) + 3) << later;
}

// The desktop's pointer is hidden over the picture and shown over the borders: a grab of the
// screen with the pointer drawn equals one without it only over the picture.
TEST_F(PlayerTest, DesktopPointerHiddenOnlyOverThePicture) {
  if (!OnPath("ffmpeg")) GTEST_SKIP() << "needs ffmpeg";
  ASSERT_TRUE(TogglePause(true));  // a still picture, so two grabs can be compared
  ASSERT_TRUE(Xdotool({"windowsize", "--sync", window_, "800", "480"}));
  const auto sameWithAndWithout = [&] {
    const std::string with = Grab(true), without = Grab(false);
    return !with.empty() && with == without;
  };
  // 640 x 480 picture, 80 pixels of border each side.
  ASSERT_TRUE(Xdotool({"mousemove", "--window", window_, "--sync", "400", "240"}));
  EXPECT_TRUE(WaitFor(sameWithAndWithout)) << "the desktop's pointer shows over the picture";
  ASSERT_TRUE(Xdotool({"mousemove", "--window", window_, "--sync", "30", "240"}));
  EXPECT_TRUE(WaitFor([&] { return !sameWithAndWithout(); }))
      << "the desktop's pointer is hidden over the border";
}

// Drawing only what changed, tick after tick, ends in the same picture as drawing it whole.
TEST_F(PlayerTest, ChangesDrawnAloneAddUpToTheWholePicture) {
  if (!OnPath("ffmpeg")) GTEST_SKIP() << "needs ffmpeg";
  ASSERT_TRUE(Xdotool({"windowsize", "--sync", window_, "700", "500"}));  // blends both ways
  ASSERT_TRUE(WaitFor([&] { return TickOf(Screenshot()) > 130; }, 30s));  // the desktop moves
  ASSERT_TRUE(TogglePause(true));
  std::string drawnInParts = Grab(false);
  ASSERT_TRUE(WaitFor([&] {  // the last picture before the pause may still arrive
    const std::string again = Grab(false);
    const bool still = again == drawnInParts;
    drawnInParts = again;
    return still;
  }));
  ASSERT_TRUE(Xdotool({"windowsize", "--sync", window_, "701", "500"}));
  ASSERT_TRUE(Xdotool({"windowsize", "--sync", window_, "700", "500"}));  // drawn whole
  EXPECT_TRUE(WaitFor([&] { return Grab(false) == drawnInParts; }));
}

// An 8-bit indexed PNG's size and indices; empty if it is none.
struct IndexedPng {
  png_uint_32 width = 0, height = 0;
  std::vector<uint8_t> pixels;
};
IndexedPng ReadIndexedPng(const std::string& path) {
  IndexedPng out;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> owner(std::fopen(path.c_str(), "rb"),
                                                              &std::fclose);
  std::FILE* file = owner.get();
  if (file == nullptr) return out;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return IndexedPng{};
  }
  png_init_io(png, file);
  png_read_info(png, info);
  out.width = png_get_image_width(png, info);
  out.height = png_get_image_height(png, info);
  if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) {
    out.pixels.resize(size_t{out.width} * out.height);
    for (png_uint_32 y = 0; y < out.height; ++y) {
      png_read_row(png, &out.pixels[y * out.width], nullptr);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return out;
}

// F12 saves 4:3 at 1600 x 1200, Shift+F12 the exact 320 x 200; both are the picture alone,
// without the message the window shows over it ("paused", then "screenshot saved to ...").
TEST_F(PlayerTest, ScreenshotsAreFourByThreeOrExactAndNeverHoldTheMessage) {
  ASSERT_TRUE(WaitFor([&] { return TickOf(Screenshot()) > 120; }, 30s));
  ASSERT_TRUE(TogglePause(true));
  std::string exact = Screenshot("shift+F12");
  ASSERT_TRUE(WaitFor([&] {  // the last picture before the pause may still arrive
    const std::string next = Screenshot("shift+F12");
    const bool still = ReadFile(shots_.Path(next)) == ReadFile(shots_.Path(exact));
    exact = next;
    return still;
  }));
  EXPECT_NE(exact.find("-320x200"), std::string::npos) << exact;
  const std::string wide = Screenshot("F12");
  EXPECT_EQ(wide.find("-320x200"), std::string::npos) << wide;
  const IndexedPng small = ReadIndexedPng(shots_.Path(exact));
  const IndexedPng large = ReadIndexedPng(shots_.Path(wide));
  ASSERT_EQ(small.width, 320u);
  ASSERT_EQ(small.height, 200u);
  ASSERT_EQ(large.width, 1600u);
  ASSERT_EQ(large.height, 1200u);
  ASSERT_EQ(large.pixels.size(), size_t{1600} * 1200);
  for (int y = 0; y < 1200; ++y) {
    for (int x = 0; x < 1600; ++x) {
      ASSERT_EQ(large.pixels[size_t(y) * 1600 + x], small.pixels[size_t(y / 6) * 320 + x / 5])
          << "at " << x << "," << y;
    }
  }
  EXPECT_NE(show_->Errors().find("screenshot saved to '" + shots_.Path(wide) + "'"),
            std::string::npos)
      << show_->Errors();
}

// Esc still ends the show while it is paused, once the desktop is up.
TEST_F(PlayerTest, EscEndsThePausedShow) {
  ASSERT_TRUE(WaitFor([&] { return TickOf(Screenshot()) > 120; }, 30s));
  ASSERT_TRUE(TogglePause(true));
  const std::optional<int> code = RepeatUntilEnded(
      [&] {
        Xdotool({"keydown", "Escape"});
        std::this_thread::sleep_for(300ms);
        Xdotool({"keyup", "Escape"});
      },
      ViewerDeadline);
  ASSERT_TRUE(code) << "Esc did not end the paused show";
  EXPECT_EQ(*code, 0);
}

// With no display at all the show runs on a PC without a VGA and says so, and SDL's drivers
// that show nothing count as no display; stderr says how to render the show instead.
TEST(NoDisplay, TheShowSaysItNeedsAVga) {
  for (const char* driver :
       {"SDL_VIDEODRIVER", "SDL_VIDEODRIVER=offscreen", "SDL_VIDEODRIVER=dummy"}) {
    SCOPED_TRACE(driver);
    Child show({QUILLEX_BINARY}, {.env = {"DISPLAY", "WAYLAND_DISPLAY", driver}});
    ASSERT_TRUE(show.Started());
    const std::optional<int> code = show.Wait(20s);
    ASSERT_TRUE(code) << show.Errors();
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(show.Output(), "At least a VGA adapter is required\r\n");
    const std::string errors = show.Errors();
    EXPECT_NE(errors.find("--headless --record"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  }
}

// A display that is named but cannot be opened is named in the one line that says so, with the
// reason; nothing from SDL, Xlib or Wayland's libraries.
TEST(NoDisplay, SaysWhichDisplayCouldNotBeOpenedAndWhy) {
  struct Case {
    std::vector<std::string> environment;
    const char* says;
  };
  const std::vector<Case> cases = {
      {{"DISPLAY=:77", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"},
       "cannot open display ':77' (no X server at /tmp/.X11-unix/X77: "},
      {{"DISPLAY=:7\x1b]0;x\a", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
       "cannot open display ':7?]0;x?' (not a display name)"},
      {{"DISPLAY", "WAYLAND_DISPLAY=wayland-9", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"},
       "cannot open Wayland display 'wayland-9': XDG_RUNTIME_DIR is not set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    Child show({QUILLEX_BINARY}, {.env = c.environment});
    ASSERT_TRUE(show.Started());
    const std::optional<int> code = show.Wait(20s);
    ASSERT_TRUE(code) << show.Errors();
    EXPECT_EQ(*code, 0);
    const std::string errors = show.Errors();
    EXPECT_TRUE(errors.starts_with(std::string("quillex: ") + c.says)) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  }
}

}  // namespace
