#include "program/interactive_runner.h"

#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "outputs/screenshot.h"
#include "pc/linux/host_clock.h"
#include "pc/virtual_clock.h"
#include "program/machine_setup.h"
#include "stage/stage.h"
#include "window/sdl_window.h"

namespace quillex::host {

namespace {

constexpr uint8_t EscMakeCode = 0x01;

// Without a display the show still runs, on a PC without a VGA, and says so itself.
int RunWithoutDisplay(const Options& options, const std::string& why) {
  Options noVga = options;
  noVga.displayEga = true;
  Stage<pc::VirtualClock> stage(MachineFromOptions(noVga));
  const int code = stage.Run();
  std::fwrite(stage.Panel().Console().data(), 1, stage.Panel().Console().size(), stdout);
  std::fflush(stdout);
  std::fprintf(stderr,
               "quillex: %s; to render the show instead: quillex --headless --record "
               "quillex.mp4 (or --frames DIR)\n",
               why.c_str());
  return code;
}

// Publishes what the monitor shows when it changed since the last time.
class Publisher {
 public:
  Publisher(const StageCore& stage, PictureMailbox& mailbox)
      : panel_(stage.Panel()), stage_(stage), mailbox_(mailbox) {}

  void PublishIfChanged() {
    const bool text = panel_.TextMode();
    const uint8_t scan = panel_.MaxScanLine();
    const uint16_t tick = stage_.Tick();
    if (published_ && text == last_.textMode && scan == last_.maxScanLine && tick == last_.tick &&
        std::memcmp(last_.pixels.data(), panel_.VideoMemory(), last_.pixels.size()) == 0 &&
        std::memcmp(last_.dac6.data(), panel_.Dac(), last_.dac6.size()) == 0) {
      return;
    }
    std::memcpy(last_.pixels.data(), panel_.VideoMemory(), last_.pixels.size());
    std::memcpy(last_.dac6.data(), panel_.Dac(), last_.dac6.size());
    last_.maxScanLine = scan;
    last_.textMode = text;
    last_.tick = tick;
    published_ = true;
    mailbox_.Publish(last_);
  }

 private:
  const pc::FrontPanel& panel_;
  const StageCore& stage_;
  PictureMailbox& mailbox_;
  Picture last_{};
  bool published_ = false;
};

void BlockInterruptSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGRTMIN);
  sigaddset(&set, SIGRTMIN + 1);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace

int RunInteractive(const Options& options) {
  // Only the show's thread takes the interrupt signals; every other thread, SDL's included,
  // inherits this mask.
  BlockInterruptSignals();
  SdlWindow window;
  WindowSettings settings;
  settings.scale = options.scale;
  settings.fullscreen = options.fullscreen;
  settings.filter = options.nearestFilter ? Filter::Nearest : Filter::Sharp;
  if (const std::string why = window.Open(settings); !why.empty()) {
    return RunWithoutDisplay(options, why);
  }
  Options withMouse = options;
  withMouse.mouse = true;
  Stage<pc::HostClock> stage(MachineFromOptions(withMouse));
  pc::HostClock& clock = stage.Clock();
  PictureMailbox mailbox;
  pc::FrontPanel& panel = stage.Panel();
  Publisher publisher(stage, mailbox);
  clock.onIdle = [&publisher] { publisher.PublishIfChanged(); };

  std::atomic<bool> finished{false};
  int code = 0;
  std::thread showThread([&] {
    clock.Start();
    code = stage.Run();
    clock.Stop();
    publisher.PublishIfChanged();
    finished.store(true);
    mailbox.Wake();
  });

  WindowEvents events;
  events.key = [&](uint8_t scanCode) {
    panel.KeyByte(scanCode);
    clock.Kick();
  };
  events.rightButton = [&](bool held) { panel.SetButton(pc::MouseButton::Right, held); };
  events.closeRequested = [&] {
    // The viewer is gone: the show is asked to stop as by Esc and runs its ending at once.
    panel.KeyByte(EscMakeCode);
    clock.FastForward();
    clock.Kick();
  };
  events.pause = [&](bool paused) { clock.SetPaused(paused); };
  events.step = [&] { clock.Step(); };
  events.screenshot = [&options](const Picture& shown, bool exact) {
    const ScreenshotResult result =
        SaveScreenshotPng(ScreenshotFolder(options.screenshotsDir), shown,
                          exact ? ScreenshotShape::Exact : ScreenshotShape::FourByThree);
    std::fprintf(stderr, "quillex: %s\n", result.message.c_str());
    return result.message;
  };
  window.Run(mailbox, events, [&] { return finished.load(); });
  showThread.join();
  // The show is over and has had its say; taking the window down may not hold up the end.
  std::fwrite(panel.Console().data(), 1, panel.Console().size(), stdout);
  std::fflush(stdout);
  window.Close([code] { std::_Exit(code); });
  return code;
}

}  // namespace quillex::host
