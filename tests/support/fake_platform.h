// A scriptable in-memory Platform for tests: no clock, no devices beyond what tests inspect.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "machine/platform.h"
#include "support/guarded_block.h"

namespace quillex::testing {

// Each public field is state a test sets up beforehand or inspects afterwards; every override only
// reads or writes these fields, so a test steers the code under test by assigning them.
class FakePlatform : public Platform {
 public:
  GuardedBlock video{0};
  std::array<uint8_t, 256> biosData{};
  std::array<uint8_t, 768> dac{};
  InterruptVector vectors[256] = {};
  std::string printed;
  int exitCode = -1;
  uint8_t mode = 3;
  bool interruptsEnabled = true;
  int disableCount = 0;
  uint16_t displayCombination = 0x001A;
  bool retrace = false;  // input status 1, bit 3
  DosTime time{12, 0, 0, 0};
  uint16_t mouseButtons = 0;
  int mouseResets = 0;
  uint8_t keyboardByte = 0;
  std::vector<std::pair<uint16_t, uint16_t>> outputs;  // every OutByte / OutWord
  std::function<void()> onIdle;                        // runs in Idle (deliver a "tick")

  // Appends characters up to but not including the first '$', so successive calls accumulate in
  // printed.
  void DosPrintString(const char* text) override {
    for (; *text != '$'; ++text) printed += *text;
  }
  InterruptVector DosGetVector(uint8_t n) override { return vectors[n]; }
  void DosSetVector(uint8_t n, InterruptVector v) override { vectors[n] = v; }
  DosTime DosGetTime() override { return time; }
  void DosExit(uint8_t code) override { exitCode = code; }
  void BiosSetMode(uint8_t m) override { mode = m; }
  // Writes count entries of three bytes from entry first on, e.g. first 2 and count 1 fills
  // dac[6..8]; unlike OutByte this does not wrap.
  void BiosLoadDac(uint16_t first, uint16_t count, const uint8_t* rgb) override {
    for (int i = 0; i < count * 3; ++i) dac[first * 3 + i] = rgb[i];
  }
  uint16_t BiosReadDisplayCombination() override { return displayCombination; }
  // Counts resets; the returned value is the same on every call.
  uint16_t MouseReset() override {
    ++mouseResets;
    return 0xFFFF;
  }
  uint16_t MouseButtons() override { return mouseButtons; }
  uint16_t ProcessorFlagsRoundTrip(uint16_t flags) override { return flags; }
  // Records every write, then follows the port pair the way the palette hardware does: an index
  // write points at entry value, and each data byte fills the next component, wrapping at 768;
  // e.g. index 255 then four data bytes fill 765, 766, 767, then 0.
  void OutByte(uint16_t port, uint8_t value) override {
    outputs.emplace_back(port, value);
    if (port == port::DacWriteIndex) dacIndex_ = value * 3;
    if (port == port::DacData) dac[dacIndex_++ % 768] = value;
  }
  void OutWord(uint16_t port, uint16_t value) override { outputs.emplace_back(port, value); }
  uint8_t InByte(uint16_t port) override {
    if (port == port::InputStatus1) return retrace ? 0x08 : 0x00;
    if (port == port::KeyboardData) return keyboardByte;
    return 0;
  }
  uint8_t* VideoMemory() override { return video.data(); }
  uint8_t* BiosDataArea() override { return biosData.data(); }
  // disableCount counts calls, not nesting: EnableInterrupts leaves it alone and one enable undoes
  // any number of disables.
  void DisableInterrupts() override {
    interruptsEnabled = false;
    ++disableCount;
  }
  void EnableInterrupts() override { interruptsEnabled = true; }
  bool InterruptsEnabled() override { return interruptsEnabled; }
  // Flipping retrace on every call lets a loop that polls InputStatus1 and idles see the bit
  // change, then onIdle runs.
  void Idle() override {
    retrace = !retrace;
    if (onIdle) onIdle();
  }

 private:
  // Byte position in dac (entry times three plus component); it only grows, and each write reduces
  // it modulo 768.
  int dacIndex_ = 0;
};

}  // namespace quillex::testing
