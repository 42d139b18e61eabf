// The frame loop: one pass per tick, windows opened and closed on a fixed timeline.
#include "carried/carried.h"
#include "gfx/sprite.h"
#include "imaging/corner_flag.h"
#include "show/show.h"

namespace quillex {

namespace {

constexpr uint8_t EscMakeCode = 0x01;
constexpr uint16_t RightButton = 0x0002;

struct Titles {
  ShortString clock = ToShortString("Clock");
  ShortString cooking = ToShortString("Cooking in Progress ...");
  ShortString expected = ToShortString("Expected Result");
  ShortString skeleton = ToShortString("Skeleton");
  ShortString currentState = ToShortString("Current State");
  ShortString serving = ToShortString("Suggested Serving");
  ShortString greetings = ToShortString("Greetings");
  ShortString credits = ToShortString("Credits");
};

const Titles& WindowTitles() {
  static const Titles titles;
  return titles;
}

}  // namespace

bool Show::QuitRequested() {
  // Esc in the key latch ends the loop whether or not there is a mouse.
  if (clock.KeyLatch.load(std::memory_order_relaxed) == EscMakeCode) return true;
  if (MousePresent == 0) return false;
  return (platform.MouseButtons() & RightButton) != 0;
}

// Ticks is read again for each test, so one pass can see a newer tick partway through. The Open
// and Done calls repeat on every pass inside their range, not just once.
void Show::RunTimeline() {
  const Titles& t = WindowTitles();
  const auto ticks = [this] { return clock.Ticks.load(std::memory_order_relaxed); };
  const uint8_t* picture = carried::Picture;
  // At tick 150 this block opens Clock, Cooking and Expected Result; from tick 300 on, none of it
  // runs.
  if (ticks() < 300) {
    ClockWindow.Open(200, 30, 116, 36);
    ClockWindow.StayOnTop = 1;
    if (ticks() > 100) {
      CookingWindow.Open(40, 15, 240, 175, &t.cooking, picture, &PlainFilter, nullptr, nullptr,
                         true);
    }
    if (ticks() > 140) {
      ExpectedResultWindow.Open(48, 30, 110, 70, &t.expected, ScaledPicture, &PlainFilter, nullptr,
                                carried::ResultOverlay, true);
    }
    if (ticks() > 180) {
      SkeletonWindow.Open(160, 100, 110, 70, &t.skeleton, ScaledPicture, &EdgeFilter, nullptr,
                          nullptr, false);
    }
    if (ticks() > 220) {
      CurrentStateWindow.Open(176, 114, 110, 70, &t.currentState, ScaledPicture, &GreyFilter,
                              nullptr, nullptr, false);
    }
    if (ticks() > 260) {
      SuggestedServingWindow.Open(192, 128, 110, 70, &t.serving, ScaledPicture, &BlurFilter,
                                  carried::PlateSprite, nullptr, false);
    }
  }
  if (ticks() > 400) SuggestedServingWindow.Done();
  if (ticks() > 440) CurrentStateWindow.Done();
  if (ticks() > 480) SkeletonWindow.Done();
  if (ticks() > 520) ExpectedResultWindow.Done();
  // Greetings is opened on passes at ticks 561 to 880 and closed after that; Credits is opened at
  // 921 to 1220 and closed after.
  if (ticks() > 880) {
    GreetingsWindow.Done();
  } else if (ticks() > 560) {
    GreetingsWindow.Open(158, 109, 158, 88, &t.greetings, carried::GreetingsLines, 7);
  }
  if (ticks() > 1220) {
    CreditsWindow.Done();
  } else if (ticks() > 920) {
    CreditsWindow.Open(4, 3, 180, 80, &t.credits, carried::CreditsLines, 6);
  }
  if (ticks() > 1320) CookingWindow.Done();
  if (ticks() > 1380) ClockWindow.Done();
}

void Show::ChooseNewTarget() {
  // The pointer walks down the greetings while lines remain, one line every 8 pixels. With Y 109
  // and Shown 2, the target row is 109 + 20 + 16 = 145.
  if (GreetingsWindow.Alive != 0 && GreetingsWindow.Shown <= GreetingsWindow.LastIndex) {
    const int16_t x = static_cast<int16_t>(
        GreetingsWindow.X + random.Random(static_cast<uint16_t>(GreetingsWindow.Width - 8)));
    const int16_t y = static_cast<int16_t>(GreetingsWindow.Y + 20 + 8 * GreetingsWindow.Shown);
    pointer.SetTarget(x, y);
    return;
  }
  if (CreditsWindow.Alive != 0 && CreditsWindow.Shown >= 3 && CreditsWindow.Shown <= 6) {
    const int16_t x = static_cast<int16_t>(
        CreditsWindow.X + random.Random(static_cast<uint16_t>(CreditsWindow.Width)));
    const int16_t y = static_cast<int16_t>(CreditsWindow.Y + 52);
    pointer.SetTarget(x, y);
    return;
  }
  // Only this fallback target sets ClosePending.
  const int16_t x = static_cast<int16_t>(random.Random(300) + 8);
  const int16_t y = static_cast<int16_t>(random.Random(180) + 4);
  pointer.SetTarget(x, y);
  pointer.ClosePending.store(true, std::memory_order_relaxed);
}

void Show::WaitForNextTick() {
  while (clock.Ticks.load(std::memory_order_relaxed) == LastTick) platform.Idle();
  LastTick = clock.Ticks.load(std::memory_order_relaxed);
}

void Show::ComposeAndPresentFrame() {
  RestoreCorner(screens);
  DrawAllWindows(desktop);
  DrawCornerFlag(screens, distortion, clock.Ticks);
  MakeJitter(distortion, random, carried::Picture);
  ReportWork(screens, Work::DistortedPixels,
             static_cast<uint32_t>(SpriteWidth(carried::Picture) + SpriteHeight(carried::Picture)));
  pointer.PresentFrame();
}

void Show::RunFrameLoop() {
  for (;;) {
    // The tick is taken before RunTimeline, because later reads in the pass may already see a
    // newer tick.
    const uint16_t passTick = clock.Ticks.load(std::memory_order_relaxed);
    RunTimeline();
    // The end test comes after RunTimeline, so the closing calls for a tick past LastPassTick run
    // before the loop returns, with no frame drawn for it.
    if (clock.Ticks.load(std::memory_order_relaxed) > LastPassTick) return;
    ComposeAndPresentFrame();
    if (pointer.PointerArrived()) ChooseNewTarget();
    // The record comes after ChooseNewTarget, so observers see the new target.
    if (observer_ != nullptr) observer_->FramePassed(RecordPass(passTick));
    WaitForNextTick();
    // Quit is checked only after the wait, so the pass that sees Esc or the right button is still
    // completed and reported.
    if (QuitRequested()) return;
  }
}

}  // namespace quillex
