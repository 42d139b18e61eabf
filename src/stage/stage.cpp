/*
 * Builds the show on the PC the stage owns, and answers hosts from the show's tick counter,
 * pointer and window chain. pc_ is declared before show_, so the PC exists when the Show takes a
 * reference to it.
 */
#include "stage/stage.h"

namespace quillex {

StageCore::StageCore(std::unique_ptr<pc::SmallPc> pc)
    : pc_(std::move(pc)), show_(std::make_unique<Show>(*pc_)) {}

StageCore::~StageCore() = default;

uint16_t StageCore::Tick() const {
  return show_->clock.Ticks.load(std::memory_order_relaxed);
}

PointerPlace StageCore::Pointer() const {
  const quillex::Pointer& pointer = show_->pointer;
  return {pointer.PosX.load(), pointer.PosY.load(), pointer.TargetX.load(), pointer.TargetY.load()};
}

std::vector<std::string> StageCore::OpenWindowTitles() const {
  return show_->RecordPass(Tick()).windows;
}

}  // namespace quillex
