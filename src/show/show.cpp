/*
 * Builds the show's members, hands out the free memory as paragraph-aligned blocks, runs the
 * program from start-up to exit, and describes a frame-loop pass for observers. The constructor
 * links screens and the clock to the platform and pointer and sets the arena's aligned start;
 * TakeParagraphs then moves Arena up block by block. Run publishes each phase through phase_,
 * which other threads read.
 */
#include "show/show.h"

namespace quillex {

namespace {
// Room for every buffer the show takes (331,936 bytes) plus the alignment to a paragraph.
constexpr size_t FreeMemoryBytes = 4 * 65536 + 37024 + 32768 + 16;
}  // namespace

// Members are built in the header's declaration order, not in this list's order; random comes
// before palette and clock, so each is built before it is handed on.
Show::Show(Platform& p)
    : platform(p),
      palette(p, random),
      clock(p, palette),
      pointer(p, screens),
      desktop{screens, tables, distortion, clock.Ticks, random, pointer},
      ClockWindow(desktop),
      CookingWindow(desktop),
      ExpectedResultWindow(desktop),
      SkeletonWindow(desktop),
      CurrentStateWindow(desktop),
      SuggestedServingWindow(desktop),
      GreetingsWindow(desktop),
      CreditsWindow(desktop),
      memory(FreeMemoryBytes) {
  screens.VideoMemory = platform.VideoMemory();
  screens.platform = &platform;
  clock.SetPointerStep(&Pointer::StepEntry, &pointer);
  // Arena starts at the first whole paragraph of the free memory.
  const auto base = reinterpret_cast<uintptr_t>(memory.data());
  // For a base ending in 0x5 the offset is 11; an already aligned base gives (16 - 0) % 16 = 0.
  // The 16 extra bytes in FreeMemoryBytes cover the offset, which is at most 15.
  arenaOffset_ = static_cast<uint32_t>((16 - base % 16) % 16);
}

uint8_t* Show::TakeParagraphs(uint32_t paragraphs) {
  // Arena counts paragraphs: after the four 4,096-paragraph buffers it is 16,384, so the next
  // block starts 262,144 bytes past the aligned start.
  uint8_t* block = memory.data() + arenaOffset_ + Arena * 16;
  Arena += paragraphs;
  return block;
}

int Show::Run() {
  // StartUp fails only in CheckMachine, which runs before the timer is installed and has already
  // called DosExit, so ShutDown is skipped.
  if (!StartUp()) {
    phase_.store(ShowPhase::Ended);
    return 0;
  }
  // The loop starts at FirstPassTick, however many ticks the opening used.
  clock.Ticks.store(FirstPassTick, std::memory_order_relaxed);
  pointer.ShowPointer();
  phase_.store(ShowPhase::Desktop);
  RunFrameLoop();
  phase_.store(ShowPhase::Ending);
  ShutDown();
  platform.DosExit(0);
  phase_.store(ShowPhase::Ended);
  return 0;
}

std::vector<const ShortString*> Show::OpenWindowTitles() const {
  std::vector<const ShortString*> titles;
  for (const Window* w = desktop.Head; w != nullptr; w = w->Next) titles.push_back(w->Title);
  return titles;
}

PassRecord Show::RecordPass(uint16_t tick) const {
  PassRecord pass{tick,
                  pointer.PosX.load(),
                  pointer.PosY.load(),
                  pointer.TargetX.load(),
                  pointer.TargetY.load(),
                  {}};
  for (const ShortString* title : OpenWindowTitles()) {
    // A window without a title still gets an entry, an empty string, so the list matches the
    // window chain one for one.
    pass.windows.push_back(title == nullptr ? std::string()
                                            : std::string(title->chars, title->length));
  }
  return pass;
}

}  // namespace quillex
