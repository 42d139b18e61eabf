// The door between the show and every host: builds the small PC, its clock and the show, and
// gives hosts what they may know of the show while it runs. Hosts never reach into the show.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc/front_panel.h"
#include "pc/machine_config.h"
#include "pc/small_pc.h"
#include "show/show.h"

namespace quillex {

struct PointerPlace {
  int16_t x, y;              // PointerPos
  int16_t targetX, targetY;  // PointerTarget
};

// Everything but the clock's type.
class StageCore {
 public:
  static constexpr uint16_t FirstPassTick = quillex::FirstPassTick;
  static constexpr uint16_t LastPassTick = quillex::LastPassTick;

  StageCore(const StageCore&) = delete;
  StageCore& operator=(const StageCore&) = delete;

  // The whole program, on the calling thread: the show's exit code.
  int Run() { return show_->Run(); }
  // Observers are told of every pass of the frame loop; one at a time, or none.
  void SetObserver(ShowObserver* observer) { show_->SetObserver(observer); }

  // The show's Ticks (counting from power-on in the opening, from FirstPassTick in the loop).
  uint16_t Tick() const;
  ShowPhase Phase() const { return show_->Phase(); }
  PointerPlace Pointer() const;
  // The open windows' titles, top first.
  std::vector<std::string> OpenWindowTitles() const;

  pc::FrontPanel& Panel() { return pc_->Panel(); }
  const pc::FrontPanel& Panel() const { return pc_->Panel(); }

  // For tests of the show itself, which drive its steps one by one; hosts use the rest.
  Show& Inside() { return *show_; }

 protected:
  explicit StageCore(std::unique_ptr<pc::SmallPc> pc);
  ~StageCore();

  std::unique_ptr<pc::SmallPc> pc_;

 private:
  std::unique_ptr<Show> show_;  // large: kept off the caller's stack
};

namespace detail {
// Constructed before StageCore, which the PC needs it for.
template <class ClockType>
struct ClockHolder {
  ClockType clock;
};
}  // namespace detail

// ClockType is pc::VirtualClock (headless, the web page, tests) or pc::HostClock (the window);
// PcType a SmallPc, or a test's PC that counts what the show does.
template <class ClockType, class PcType = pc::SmallPc>
class Stage : private detail::ClockHolder<ClockType>, public StageCore {
 public:
  explicit Stage(const pc::MachineConfig& config)
      : StageCore(std::make_unique<PcType>(config, detail::ClockHolder<ClockType>::clock)) {}

  ClockType& Clock() { return detail::ClockHolder<ClockType>::clock; }
  PcType& Pc() { return static_cast<PcType&>(*pc_); }
};

}  // namespace quillex
