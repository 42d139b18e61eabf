// The real interrupt path, much faster than the show's tick: a timer signal preempts the main
// program while it composes and presents frames, and the tick moves the pointer over them. The
// pointer must never leave debris on the screen or pixels in BackBuffer, whatever instant the
// signal picks.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "gfx/primitives.h"
#include "pc/linux/host_clock.h"
#include "pc/small_pc.h"
#include "pointer/pointer.h"
#include "pointer/pointer_fixture.h"
#include "support/screen_blocks.h"

namespace quillex {
namespace {

using testing::Block;
using testing::Picture;
using testing::WithPointer;

constexpr int Frames = 300;
constexpr uint16_t FastReload = 600;  // about 1,989 ticks a second
constexpr uint8_t EndOfInterrupt = 0x20;

int64_t MonotonicNs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// What the tick saw, written from the signal handler.
struct TickLog {
  pc::SmallPc* pc = nullptr;
  Pointer* pointer = nullptr;
  std::atomic<uint32_t> ticks{0};
  std::atomic<uint32_t> moves{0};          // ticks after which the pointer stood elsewhere
  std::atomic<uint32_t> duringStrip{0};    // ticks that came inside a strip and owed a step
  std::atomic<uint32_t> enabledInside{0};  // ticks that ran with interrupts enabled: never
  std::vector<int64_t> entryNs;            // when each handler began; sized before the run
};

// The show's tick, cut to what the pointer needs: step it, then acknowledge.
void TimerTick(void* context) {
  auto& log = *static_cast<TickLog*>(context);
  const uint32_t n = log.ticks.fetch_add(1);
  if (n < log.entryNs.size()) log.entryNs[n] = MonotonicNs();
  if (log.pc->InterruptsEnabled()) log.enabledInside.fetch_add(1);
  Pointer& pointer = *log.pointer;
  if (pointer.Presenting.load() > 0 && !pointer.PointerArrived()) log.duringStrip.fetch_add(1);
  const int16_t x = pointer.PosX.load(), y = pointer.PosY.load();
  pointer.StepPointer();
  if (pointer.PosX.load() != x || pointer.PosY.load() != y) log.moves.fetch_add(1);
  log.pc->OutByte(port::PicCommand, EndOfInterrupt);
}

struct Outcome {
  int framesWithPointerInBackBuffer = 0;
  int framesWithWrongScreen = 0;  // video memory not the frame plus the pointer at PointerPos
  int framesOwingSteps = 0;       // DeferredSteps above 0 after PresentFrame
  int framesPreempted = 0;        // frames in whose composition at least one tick came
  int targetsReached = 0;
  bool screenCleanAfterHide = false;
  bool movedWhileHidden = false;
  int16_t showCountAtEnd = -99;
  int16_t deferredAtEnd = -99;
  bool drawTargetKept = false;
  int64_t armNs = 0;
  int64_t endNs = 0;
};

class PreemptionStress : public ::testing::Test {
 protected:
  PreemptionStress() {
    testing::WireScreens(screens, background, scratch, fire, back, pc.VideoMemory());
    log.pc = &pc;
    log.pointer = &pointer;
    log.entryNs.resize(1 << 16);
    pc.DosSetVector(0x08, {&TimerTick, &log});
  }

  // Composes the next frame in BackBuffer through the primitives, as the windows do, then
  // keeps the processor busy long enough for several ticks to preempt it.
  void Compose(std::mt19937& random, Block& composed) {
    {
      DrawTargetSwitch target(screens, screens.BackBuffer);
      const auto base = static_cast<uint8_t>(random() % 200);
      for (int16_t band = 0; band < 8; ++band) {
        FillRect(screens, 0, static_cast<int16_t>(band * 25), 320, 25,
                 static_cast<uint8_t>(base + band * 7));
      }
      for (int i = 0; i < 40; ++i) {
        const auto x = static_cast<int16_t>(random() % 300);
        const auto y = static_cast<int16_t>(random() % 180);
        FillRect(screens, x, y, static_cast<int16_t>(1 + random() % 20),
                 static_cast<int16_t>(1 + random() % 20), static_cast<uint8_t>(random() % 256));
      }
    }
    const pc::PcTime until =
        clock.Now() + static_cast<pc::PcTime>(600 + random() % 1'800);  // 0.5 to 2 ms
    while (clock.Now() < until) {
    }
    composed.assign(screens.BackBuffer, screens.BackBuffer + BlockBytes);
  }

  void SetRandomTarget(std::mt19937& random) {
    pointer.SetTarget(static_cast<int16_t>(8 + random() % 300),
                      static_cast<int16_t>(4 + random() % 180));
  }

  // The main program, on the thread that takes the interrupts.
  void RunShowThread(Outcome& out) {
    clock.Start();
    pc.OutByte(port::PitCommand, 0x36);
    pc.OutByte(port::PitChannel0, static_cast<uint8_t>(FastReload & 0xFF));
    out.armNs = MonotonicNs();  // the timer is re-armed just after: ticks are never early
    pc.OutByte(port::PitChannel0, static_cast<uint8_t>(FastReload >> 8));

    std::mt19937 random(20240611);
    Block composed;
    pointer.ShowPointer();
    for (int frame = 0; frame < Frames; ++frame) {
      const uint32_t ticksBefore = log.ticks.load();
      Compose(random, composed);
      if (log.ticks.load() != ticksBefore) ++out.framesPreempted;
      // Presenting the same frame again and again for a while puts many ticks inside strips.
      const pc::PcTime presentUntil = clock.Now() + 1'200;  // 1 ms
      do {
        pointer.PresentFrame();
      } while (clock.Now() < presentUntil);
      if (pointer.DeferredSteps.load() != 0) ++out.framesOwingSteps;
      if (Block(back.begin(), back.end()) != composed) ++out.framesWithPointerInBackBuffer;
      {
        InterruptsOff hold(pc);  // the pointer stands still while the screen is compared
        const Block expected = Picture(WithPointer(composed, pointer.PosX, pointer.PosY));
        if (Picture(pc.VideoMemory()) != expected) ++out.framesWithWrongScreen;
      }
      if (pointer.PointerArrived()) {
        ++out.targetsReached;
        SetRandomTarget(random);
      }
    }
    pointer.HidePointer();

    // Hidden, the pointer goes on moving and must not touch the screen.
    pointer.SetTarget(static_cast<int16_t>(pointer.PosX > 160 ? 8 : 300), 100);
    const int16_t hiddenX = pointer.PosX;
    const pc::PcTime until = clock.Now() + 24'000;  // 20 ms
    while (clock.Now() < until) {
    }
    out.movedWhileHidden = pointer.PosX != hiddenX;
    out.screenCleanAfterHide = Picture(pc.VideoMemory()) == Picture(composed);
    out.endNs = MonotonicNs();
    clock.Stop();
    out.showCountAtEnd = pointer.PointerShowCount;
    out.deferredAtEnd = pointer.DeferredSteps;
    out.drawTargetKept = screens.DrawTarget.load() == screens.Scratch;
  }

  Block background = testing::Pattern(1), scratch = testing::Pattern(2), fire = testing::Pattern(3),
        back = testing::Pattern(4);
  pc::HostClock clock;
  pc::SmallPc pc{pc::MachineConfig{}, clock};
  Screens screens;
  Pointer pointer{pc, screens};
  TickLog log;
};

// Lateness of each tick: how long after its ideal time the handler began.
void ReportLateness(const TickLog& log, const Outcome& out) {
  const auto periodNs = static_cast<int64_t>(FastReload) * 1'000'000'000 / pc::PitHz;
  const size_t count = std::min<size_t>(log.ticks.load(), log.entryNs.size());
  std::vector<int64_t> late;
  for (size_t i = 0; i < count; ++i) {
    const int64_t since = log.entryNs[i] - out.armNs;
    if (since > 0) late.push_back(since % periodNs);
  }
  if (late.empty()) return;
  std::sort(late.begin(), late.end());
  const double seconds = static_cast<double>(out.endNs - out.armNs) / 1e9;
  std::printf(
      "ticks %u (%.0f due), pointer moves %u, ticks during a strip %u; lateness median %lld us, "
      "p99 %lld us\n",
      log.ticks.load(), seconds * 1e9 / static_cast<double>(periodNs), log.moves.load(),
      log.duringStrip.load(), static_cast<long long>(late[late.size() / 2] / 1000),
      static_cast<long long>(late[late.size() * 99 / 100] / 1000));
}

TEST_F(PreemptionStress, TheTickMovesThePointerOverFramesWithoutDebris) {
  // Only the show's thread may take the interrupt signals.
  sigset_t signals, previous;
  sigemptyset(&signals);
  sigaddset(&signals, SIGRTMIN);
  sigaddset(&signals, SIGRTMIN + 1);
  pthread_sigmask(SIG_BLOCK, &signals, &previous);
  Outcome out;
  std::thread show([&] { RunShowThread(out); });
  show.join();
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  ReportLateness(log, out);

  EXPECT_EQ(out.framesWithPointerInBackBuffer, 0);
  EXPECT_EQ(out.framesWithWrongScreen, 0);
  EXPECT_EQ(out.framesOwingSteps, 0);
  EXPECT_TRUE(out.screenCleanAfterHide);
  EXPECT_TRUE(out.movedWhileHidden);
  EXPECT_EQ(out.showCountAtEnd, 0);
  EXPECT_EQ(out.deferredAtEnd, 0);
  EXPECT_TRUE(out.drawTargetKept);
  EXPECT_EQ(log.enabledInside.load(), 0u);
  // It really ran preemptively: ticks came in the middle of composing, and moved the pointer.
  EXPECT_GT(out.framesPreempted, Frames / 4);
  EXPECT_GT(log.duringStrip.load(), 0u);
  EXPECT_GT(log.ticks.load(), static_cast<uint32_t>(Frames));
  EXPECT_GT(log.moves.load(), static_cast<uint32_t>(Frames));
  EXPECT_GT(out.targetsReached, 3);
}

}  // namespace
}  // namespace quillex
