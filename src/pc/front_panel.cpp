/*
 * Forwards each host request to the SmallPc it wraps: VGA memory, DAC and registers, callbacks
 * installed on the VGA and the interrupt controller, the console, key and mouse input, and a
 * snapshot of the machine once the program ends.
 */
#include "pc/front_panel.h"

#include <utility>

#include "pc/small_pc.h"
#include "pc/time_of_day.h"

namespace quillex::pc {

const uint8_t* FrontPanel::VideoMemory() const {
  return pc_.vga.memory.data();
}

const uint8_t* FrontPanel::Dac() const {
  return pc_.vga.dac.data();
}

uint8_t FrontPanel::MaxScanLine() const {
  return pc_.vga.MaxScanLine();
}

bool FrontPanel::TextMode() const {
  return pc_.vga.TextMode();
}

// Replaces any earlier watcher: only one is kept.
void FrontPanel::WatchCrtc(std::function<void(uint8_t, uint8_t)> watcher) {
  pc_.vga.onCrtcWrite = std::move(watcher);
}

void FrontPanel::WatchTimer(std::function<void()> watcher) {
  pc_.interrupts.afterTimer = std::move(watcher);
}

const std::string& FrontPanel::Console() const {
  return pc_.console;
}

void FrontPanel::KeyByte(uint8_t byte) {
  pc_.PressKeyByte(byte);
}

// Atomic bit operations keep the other button's bit when two threads change buttons at once.
void FrontPanel::SetButton(MouseButton button, bool held) {
  const auto bit = static_cast<uint16_t>(button);
  if (held) {
    pc_.mouseButtons.fetch_or(bit);
  } else {
    pc_.mouseButtons.fetch_and(static_cast<uint16_t>(~bit));
  }
}

ExitState FrontPanel::AtExit() const {
  ExitState state;
  state.code = pc_.exitCode;
  state.vectorsRestored = true;
  // Any one of the 256 vectors differing from its original clears the flag.
  for (int i = 0; i < 256; ++i) {
    if (pc_.interrupts.vectors[i] != pc_.OriginalVector(static_cast<uint8_t>(i))) {
      state.vectorsRestored = false;
    }
  }
  state.pitReload = pc_.pit.EncodedReload();
  state.dosTime = TimeOfDayAtTicks(pc_.bios.TickCount());
  return state;
}

}  // namespace quillex::pc
