// The show: owns every piece of its state and runs the program from start-up to exit.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/font.h"
#include "gfx/scaling.h"
#include "gfx/screens.h"
#include "imaging/colour_tables.h"
#include "imaging/distortion.h"
#include "machine/palette.h"
#include "machine/platform.h"
#include "machine/random.h"
#include "machine/tick_clock.h"
#include "pointer/pointer.h"
#include "windows/desktop.h"
#include "windows/stopwatch.h"
#include "windows/text_list.h"
#include "windows/window.h"

namespace quillex {

// The frame loop's first pass runs at this tick, and no pass runs after the last one.
inline constexpr uint16_t FirstPassTick = 75;
inline constexpr uint16_t LastPassTick = 1450;

// Where the program is: the title and opening, the desktop's frame loop, the collapse and fade,
// and after the exit to DOS.
enum class ShowPhase : int { Opening, Desktop, Ending, Ended };

// What a host may know of one pass of the frame loop.
struct PassRecord {
  uint16_t tick;  // Ticks at the pass's first timeline test
  int16_t pointerX, pointerY;
  int16_t targetX, targetY;
  std::vector<std::string> windows;  // the open windows' titles, top first
};

// Lets a host watch the show run (trace, frames); the show itself writes nothing.
class ShowObserver {
 public:
  virtual ~ShowObserver() = default;
  // Once per pass of the frame loop, after the pointer's new target has been chosen.
  virtual void FramePassed(const PassRecord& pass) = 0;
};

class Show {
 public:
  explicit Show(Platform& platform);
  Show(const Show&) = delete;
  Show& operator=(const Show&) = delete;

  // The whole program. Returns the exit code, 0 on every path.
  int Run();
  void SetObserver(ShowObserver* observer) { observer_ = observer; }
  // May be read from any thread.
  ShowPhase Phase() const { return phase_.load(std::memory_order_relaxed); }

  // Steps of the run, public so tests can drive them one by one.
  bool StartUp();
  bool CheckMachine();
  void SetUpVideo();
  void SeedRandom();
  void TakeBuffers();
  void ClearDistortionTables();
  void OpeningSequence();
  void RunFrameLoop();
  // One frame's drawing, from the corner restored to the picture on the monitor.
  void ComposeAndPresentFrame();
  bool QuitRequested();
  void ShutDown();
  void CollapseScreen();
  // Title and banner screens.
  void DrawTitleCard();
  void DrawBanner();
  void DrawTiledBackground();
  void FillNoise();
  // After a frame in which the pointer arrived: where it goes next.
  void ChooseNewTarget();
  // The titles of the open windows, top first.
  std::vector<const ShortString*> OpenWindowTitles() const;
  // What observers are told of the pass that began at tick.
  PassRecord RecordPass(uint16_t tick) const;

  Platform& platform;
  RandomSource random;
  PaletteControl palette;
  TickClock clock;
  Screens screens;
  Pointer pointer;
  Scaler scaler;
  ColourTables tables;
  Distortion distortion;
  Desktop desktop;

  StopwatchWindow ClockWindow;
  Window CookingWindow;
  Window ExpectedResultWindow;
  Window SkeletonWindow;
  Window CurrentStateWindow;
  Window SuggestedServingWindow;
  TextListWindow GreetingsWindow;
  TextListWindow CreditsWindow;

  uint8_t MousePresent = 0;
  uint16_t LastTick = 0;
  uint8_t* ScaledPicture = nullptr;

  // The free memory above the program, taken paragraph by paragraph from Arena.
  std::vector<uint8_t> memory;
  uint32_t Arena = 0;
  uint8_t* TakeParagraphs(uint32_t paragraphs);

 private:
  void RunTimeline();
  void WaitForNextTick();

  ShowObserver* observer_ = nullptr;
  std::atomic<ShowPhase> phase_{ShowPhase::Opening};
  uint32_t arenaOffset_ = 0;  // where the first paragraph starts in memory
};

}  // namespace quillex
