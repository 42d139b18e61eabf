// The pointer on the screen: shown and hidden over a save-under record, and drawn into each of
// the eight strips by which a composed frame reaches video memory.
#include "carried/carried.h"
#include "gfx/primitives.h"
#include "pointer/pointer.h"

namespace quillex {
namespace {

constexpr int16_t PointerWidth = 9;
constexpr int16_t PointerHeight = 13;
constexpr int StripCount = 8;
constexpr uint16_t StripBytes = 8000;

}  // namespace

Pointer::Pointer(Platform& platform, Screens& screens) : platform_(platform), screens_(screens) {}

void Pointer::DrawPointerInto(uint8_t* buffer, uint8_t* record) {
  const int16_t x = PosX.load();
  const int16_t y = PosY.load();
  DrawTargetSwitch target(screens_, buffer);
  SaveRect(screens_, x, y, PointerWidth, PointerHeight, record);
  DrawSprite(screens_, x, y, carried::PointerSprite);
}

void Pointer::RemovePointerFrom(uint8_t* buffer, const uint8_t* record) {
  DrawTargetSwitch target(screens_, buffer);
  RestoreRect(screens_, PosX.load(), PosY.load(), record);
}

void Pointer::ShowPointerUnguarded() {
  if (PointerShowCount.load() == 0) DrawPointerInto(screens_.VideoMemory, PointerSaveUnder);
  PointerShowCount.fetch_add(1);
}

void Pointer::HidePointerUnguarded() {
  // Below zero (ticks after shut-down) nothing is drawn or restored; the count comes back to 0.
  if (PointerShowCount.fetch_sub(1) - 1 == 0) {
    RemovePointerFrom(screens_.VideoMemory, PointerSaveUnder);
  }
}

void Pointer::ShowPointer() {
  InterruptsOff guard(platform_);
  ShowPointerUnguarded();
}

void Pointer::HidePointer() {
  InterruptsOff guard(platform_);
  HidePointerUnguarded();
}

void Pointer::MakeGoodOwedStep() {
  // Outside a strip the tick can only clear the count, never raise it, so a 0 read here stays 0
  // and the common case needs no interrupts-off section.
  if (DeferredSteps.load() <= 0) return;
  InterruptsOff guard(platform_);
  if (DeferredSteps.load() <= 0) return;
  DeferredSteps.fetch_sub(1);
  StepPointerUnguarded();
}

void Pointer::PresentFrame() {
  for (int strip = 0; strip < StripCount; ++strip) {
    const auto offset = static_cast<uint16_t>(strip * StripBytes);
    Presenting.fetch_add(1);
    DrawPointerInto(screens_.BackBuffer, PointerSaveUnder);
    CopyBlock(screens_.BackBuffer, offset, screens_.VideoMemory, offset, StripBytes);
    // A tick that falls inside the copy finds the strip in work and owes its step.
    platform_.DidWork(Work::VideoBytes, StripBytes);
    RemovePointerFrom(screens_.BackBuffer, PointerSaveUnder);
    Presenting.fetch_sub(1);
    MakeGoodOwedStep();
  }
}

}  // namespace quillex
