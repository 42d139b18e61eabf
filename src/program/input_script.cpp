/*
 * Delivers scripted input in tick order. A cursor moves past each event whose tick is at or before
 * Ticks, so several due events go out in one call and none is sent twice.
 */
#include "program/input_script.h"

namespace quillex::host {

void InputScript::AfterTimer(uint16_t ticks) {
  // Before Arm, nothing is sent and the cursor does not move.
  if (!armed_) return;
  while (next_ < events_.size() && events_[next_].tick <= ticks) {
    const ScriptedInput& event = events_[next_++];
    switch (event.kind) {
      case ScriptedInput::Kind::Key:
        panel_.KeyByte(event.key);
        break;
      case ScriptedInput::Kind::RightDown:
        panel_.SetButton(pc::MouseButton::Right, true);
        break;
      case ScriptedInput::Kind::RightUp:
        panel_.SetButton(pc::MouseButton::Right, false);
        break;
    }
  }
}

}  // namespace quillex::host
