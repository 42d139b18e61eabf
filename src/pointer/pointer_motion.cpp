// The pointer's motion: whole-pixel sub-steps of at most 3 across and 2 down that keep to the
// straight line toward the target, one per tick.
#include "pointer/pointer.h"

namespace quillex {
namespace {

constexpr int16_t LimitX = 3;
constexpr int16_t LimitY = 2;

int16_t Difference(int16_t target, int16_t position) {
  return static_cast<int16_t>(target - position);
}

}  // namespace

int16_t ClampedDelta(int16_t position, int16_t target, int16_t limit) {
  int16_t d = Difference(target, position);
  if (d > limit) d = limit;
  if (d < -limit) d = static_cast<int16_t>(-limit);
  return d;
}

int16_t SlopeStep(int16_t position1, int16_t target1, int16_t limit1, int16_t position2,
                  int16_t target2, int16_t limit2) {
  if (target2 == position2) return NoStep;
  // The 16-bit product of a register multiply, read back as signed.
  const auto product = static_cast<int16_t>(Difference(target1, position1) *
                                            ClampedDelta(position2, target2, limit2));
  // Formed in 32 bits so that -32768 div -1 gives 32768 (out of range) instead of trapping.
  const int s = product / Difference(target2, position2);
  if (s > limit1 || s < -limit1) return NoStep;
  return static_cast<int16_t>(s);
}

bool Pointer::PointerArrived() const {
  return PosX.load() == TargetX.load() && PosY.load() == TargetY.load();
}

void Pointer::SetTarget(int16_t x, int16_t y) {
  TargetX.store(x);
  TargetY.store(y);
}

void Pointer::SubStep() {
  int16_t sx = SlopeStep(PosX.load(), TargetX.load(), LimitX, PosY.load(), TargetY.load(), LimitY);
  const int16_t sy =
      SlopeStep(PosY.load(), TargetY.load(), LimitY, PosX.load(), TargetX.load(), LimitX);
  if (sx == NoStep && sy == NoStep) sx = ClampedDelta(PosX.load(), TargetX.load(), LimitX);
  // Signed comparison, not of sizes: mirror-image journeys may lead with different axes.
  if (sx < sy) {
    PosX.fetch_add(sx);
    PosY.fetch_add(ClampedDelta(PosY.load(), TargetY.load(), LimitY));
  } else {
    PosY.fetch_add(sy);
    PosX.fetch_add(ClampedDelta(PosX.load(), TargetX.load(), LimitX));
  }
}

void Pointer::StepPointerUnguarded() {
  if (PointerArrived()) return;
  if (Presenting.load() > 0) {
    // A strip is in work with the pointer drawn into BackBuffer: owe the step instead.
    DeferredSteps.fetch_add(1);
    return;
  }
  HidePointerUnguarded();
  const int16_t owed = DeferredSteps.load();
  for (int step = 0; step <= owed; ++step) SubStep();
  DeferredSteps.store(0);
  ShowPointerUnguarded();
}

void Pointer::StepPointer() {
  InterruptsOff guard(platform_);
  StepPointerUnguarded();
}

void Pointer::StepEntry(void* pointer) {
  static_cast<Pointer*>(pointer)->StepPointer();
}

}  // namespace quillex
