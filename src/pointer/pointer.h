// The autopilot pointer: its position and target, frame presentation in eight strips with the
// pointer drawn in, and the motion step the tick runs.
#pragma once
#include <atomic>
#include <cstdint>

#include "gfx/screens.h"
#include "machine/platform.h"

namespace quillex {

inline constexpr int16_t NoStep = 32767;

int16_t ClampedDelta(int16_t position, int16_t target, int16_t limit);
int16_t SlopeStep(int16_t position1, int16_t target1, int16_t limit1, int16_t position2,
                  int16_t target2, int16_t limit2);

class Pointer {
 public:
  Pointer(Platform& platform, Screens& screens);

  // Each coordinate is changed by one indivisible store; x first, then y.
  std::atomic<int16_t> PosX{8}, PosY{8};
  std::atomic<int16_t> TargetX{8}, TargetY{8};
  std::atomic<bool> ClosePending{true};
  std::atomic<int16_t> PointerShowCount{0};
  std::atomic<int16_t> Presenting{0};
  std::atomic<int16_t> DeferredSteps{0};
  uint8_t PointerSaveUnder[4 + 9 * 13] = {};

  bool PointerArrived() const;
  void SetTarget(int16_t x, int16_t y);  // x stored first, then y

  // Main-program entries: the tick is held off while they run.
  void ShowPointer();
  void HidePointer();
  void PresentFrame();

  // One motion step toward the target. Run by every tick through StepEntry and by PresentFrame
  // for owed steps; holds the tick off itself (the section nests inside the handler).
  void StepPointer();
  static void StepEntry(void* pointer);

  void DrawPointerInto(uint8_t* buffer, uint8_t* record);
  void RemovePointerFrom(uint8_t* buffer, const uint8_t* record);

 private:
  void ShowPointerUnguarded();
  void HidePointerUnguarded();
  void StepPointerUnguarded();
  void SubStep();
  void MakeGoodOwedStep();

  Platform& platform_;
  Screens& screens_;
};

}  // namespace quillex
