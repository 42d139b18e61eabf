// What a host sees of the small PC and may touch: the monitor, the console, the keyboard and
// mouse buttons, and the machine's state once the program has ended. Hosts go through this,
// never through the devices, so the devices can change without them.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "machine/platform.h"

namespace quillex::pc {

class SmallPc;

enum class MouseButton : uint16_t { Left = 1, Right = 2 };

struct ExitState {
  int code = -1;                 // -1 while the program has not ended
  bool vectorsRestored = false;  // every interrupt vector as the program found it
  uint16_t pitReload = 0;        // as the PIT encodes it: 0 for 65536
  DosTime dosTime{};             // what DOS function 2Ch would report
};

class FrontPanel {
 public:
  explicit FrontPanel(SmallPc& pc) : pc_(pc) {}

  // The monitor: 65,536 bytes of video memory, 768 DAC components (6-bit), CRT controller
  // register 9 and whether the VGA is in a text mode.
  const uint8_t* VideoMemory() const;
  const uint8_t* Dac() const;
  uint8_t MaxScanLine() const;
  bool TextMode() const;
  // Called on every write to a CRT controller register (index, value).
  void WatchCrtc(std::function<void(uint8_t, uint8_t)> watcher);
  // Called right after each timer interrupt's handler has returned.
  void WatchTimer(std::function<void()> watcher);

  // What DOS printed.
  const std::string& Console() const;

  // A keyboard byte (make or break code), delivered through IRQ 1; a mouse button held or let
  // go. Both may come from another thread than the program's.
  void KeyByte(uint8_t byte);
  void SetButton(MouseButton button, bool held);

  ExitState AtExit() const;

 private:
  SmallPc& pc_;
};

}  // namespace quillex::pc
