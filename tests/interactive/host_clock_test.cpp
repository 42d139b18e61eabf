// The host clock on a real thread with real signals: pausing stops the PC's time, a step is one
// timer period, and a retrace wait sees its retrace however late the thread wakes.
#include "pc/linux/host_clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <thread>
#include <vector>

#include "machine/platform.h"
#include "pc/small_pc.h"

namespace quillex {
namespace {

using namespace std::chrono_literals;
constexpr uint8_t EndOfInterrupt = 0x20;
constexpr uint8_t RetraceBit = 0x08;
constexpr pc::PcTime TickPeriod = 65536;

// Every wake-up comes this much after it was due, as on a machine under heavy load.
class LateClock : public pc::HostClock {
 public:
  explicit LateClock(pc::PcTime late) : late_(late) {}

 protected:
  void Sleep(std::atomic<uint32_t>& word, uint32_t expected, pc::PcTime duration) override {
    HostClock::Sleep(word, expected, duration);
    const timespec extra{0, static_cast<long>(late_ * 1'000'000'000 / pc::PitHz)};
    nanosleep(&extra, nullptr);
  }

 private:
  pc::PcTime late_;
};

struct TickLog {
  pc::SmallPc* pc = nullptr;
  pc::Clock* clock = nullptr;
  std::atomic<uint32_t> ticks{0};
  std::vector<pc::PcTime> at = std::vector<pc::PcTime>(4096);
};

void Tick(void* context) {
  auto& log = *static_cast<TickLog*>(context);
  const uint32_t n = log.ticks.load();
  if (n < log.at.size()) log.at[n] = log.clock->Now();
  log.ticks.store(n + 1);
  log.pc->OutByte(port::PicCommand, EndOfInterrupt);
}

// A retrace wait begun before a retrace sees it, however late the thread wakes: every wait
// of a fade ends, each in a retrace of its own that began after the wait did, and the waits
// follow the retraces one by one instead of missing them until a lucky wake-up (the slack
// is for a loaded machine: missing them takes about twelve times as long).
TEST(HostClock, LateWakeUpsStillSeeEachRetrace) {
  LateClock clock(pc::PitHz * 5 / 1000);  // 5 ms late: far past the retrace pulse
  pc::SmallPc pc{pc::MachineConfig{}, clock};
  constexpr int Waits = 24;
  std::vector<pc::PcTime> began(Waits), seen(Waits);
  std::atomic<bool> gaveUp{false};
  std::thread show([&] {
    clock.Start();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (int i = 0; i < Waits && !gaveUp; ++i) {
      began[i] = clock.Now();
      while (!(pc.InByte(port::InputStatus1) & RetraceBit)) {
        pc.Idle();
        if (std::chrono::steady_clock::now() > deadline) {
          gaveUp = true;
          break;
        }
      }
      seen[i] = pc::LastRetraceStart(clock.Now());
    }
    clock.Stop();
  });
  show.join();
  ASSERT_FALSE(gaveUp) << "a retrace wait never ended";
  const pc::PcTime frames = (seen[Waits - 1] - seen[0]) / pc::RetracePeriod;
  EXPECT_LE(frames, 4 * (Waits - 1)) << "the waits missed retraces";
  for (int i = 0; i < Waits; ++i) {
    EXPECT_GE(seen[i], began[i] - pc::PitHz / 500) << "wait " << i << " saw an old retrace";
    if (i > 0) {
      EXPECT_GT(seen[i], seen[i - 1]) << "wait " << i << " saw the same retrace twice";
    }
  }
}

class PausedClock : public ::testing::Test {
 protected:
  PausedClock() {
    log.pc = &pc;
    log.clock = &clock;
    pc.DosSetVector(0x08, {&Tick, &log});
  }
  ~PausedClock() override {
    done = true;
    clock.Kick();
    if (show.joinable()) show.join();
  }

  // The show's tick wait, on a thread of its own; `now` follows the PC's time.
  void Run() {
    show = std::thread([this] {
      clock.Start();
      while (!done) {
        now = clock.Now();
        pc.Idle();
      }
      clock.Stop();
    });
  }
  void WaitForTicks(uint32_t count) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (log.ticks < count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(5ms);
    }
    ASSERT_GE(log.ticks.load(), count);
  }

  pc::HostClock clock;
  pc::SmallPc pc{pc::MachineConfig{}, clock};
  TickLog log;
  std::atomic<bool> done{false};
  std::atomic<pc::PcTime> now{0};
  std::thread show;
};

TEST_F(PausedClock, TimeStandsStillStepsOnePeriodAndResumesInPhase) {
  Run();
  WaitForTicks(3);
  clock.SetPaused(true);
  std::this_thread::sleep_for(300ms);  // the pause takes hold at the next wait
  const uint32_t ticksPaused = log.ticks;
  const pc::PcTime nowPaused = now;
  std::this_thread::sleep_for(400ms);  // seven periods of real time
  EXPECT_EQ(log.ticks.load(), ticksPaused) << "a tick while paused";
  EXPECT_EQ(now.load(), nowPaused) << "the PC's time moved while paused";

  clock.Step();
  WaitForTicks(ticksPaused + 1);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(log.ticks.load(), ticksPaused + 1) << "a step brings exactly one tick";
  EXPECT_EQ(now.load(), nowPaused + TickPeriod) << "a step is one timer period";

  clock.SetPaused(false);
  WaitForTicks(ticksPaused + 9);
  // The ticks keep their phase across the pause, in the PC's time: none skipped, and no burst
  // of ticks held back. A delivery comes late on a busy machine, never early, so each side's
  // phase is that of its least late tick.
  const auto phase = [&](uint32_t from, uint32_t to) {
    pc::PcTime least = std::numeric_limits<pc::PcTime>::max();
    for (uint32_t n = from; n < to; ++n) {
      least = std::min(least, log.at[n] - static_cast<pc::PcTime>(n) * TickPeriod);
    }
    return least;
  };
  const pc::PcTime shift = phase(ticksPaused + 1, ticksPaused + 9) - phase(0, ticksPaused + 1);
  EXPECT_LT(std::abs(shift), TickPeriod / 4)
      << "after the pause the ticks are " << shift * 1000 / pc::PitHz << " ms out of phase";
}

// Steps are for a paused PC: those asked for while it runs are dropped, not taken one after
// another once it pauses.
TEST_F(PausedClock, StepsAskedForWhileRunningAreDropped) {
  Run();
  WaitForTicks(3);
  constexpr uint32_t Steps = 8;
  for (uint32_t i = 0; i < Steps; ++i) clock.Step();
  const uint32_t ticksBefore = log.ticks;
  clock.SetPaused(true);
  std::this_thread::sleep_for(800ms);  // eight steps would take 440 ms
  // One tick may come before the pause takes hold at the next wait.
  EXPECT_LE(log.ticks.load() - ticksBefore, 2u)
      << "the PC went on after the pause: steps asked for while it ran were taken";
}

}  // namespace
}  // namespace quillex
