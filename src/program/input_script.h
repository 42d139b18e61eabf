// --input: scripted keys and buttons, handed to the PC at the ticks the script names.
#pragma once
#include <cstdint>
#include <vector>

#include "pc/front_panel.h"
#include "program/options.h"

namespace quillex::host {

// Delivers each event right after the timer interrupt that brings Ticks to its tick. Ticks
// counts from power-on during the opening and is set back when the frame loop starts, so the
// script waits for the loop: an event's tick means the show's tick.
class InputScript {
 public:
  InputScript(const std::vector<ScriptedInput>& events, pc::FrontPanel& panel)
      : events_(events), panel_(panel) {}

  // The frame loop has begun.
  void Arm() { armed_ = true; }
  // After every timer interrupt, with the show's Ticks.
  void AfterTimer(uint16_t ticks);

 private:
  const std::vector<ScriptedInput>& events_;
  pc::FrontPanel& panel_;
  size_t next_ = 0;
  bool armed_ = false;
};

}  // namespace quillex::host
