/*
 * Replaces the BIOS timer and keyboard interrupts with handlers that keep the BIOS's per-tick
 * duties and add the show's own. InstallTimer measures the PIT channel 0 reload already in use,
 * sets reload 0 (65536, the standard rate), then saves and swaps vectors 08h and 09h. RestoreTimer
 * puts the vectors back and reloads the saved count. Each timer interrupt advances the BIOS tick
 * count and diskette timeout, bumps Ticks, runs the pointer step and the palette hook, then sends
 * end-of-interrupt.
 */
#include "machine/tick_clock.h"

namespace quillex {

namespace {

constexpr uint8_t TimerVector = 0x08;
constexpr uint8_t KeyboardVector = 0x09;
constexpr uint8_t LatchChannel0 = 0x06;
constexpr uint8_t Channel0Mode3LowHigh = 0x36;
constexpr uint8_t EndOfInterrupt = 0x20;
constexpr uint16_t FastTimerLimit = 1193;  // a reload above this: one sample is enough
constexpr int MaxSamples = 50;
// Together 0018_00B0h: the tick count at which KeepTimeOfDay wraps to zero and sets the midnight
// flag.
constexpr uint16_t MidnightHigh = 0x0018;
constexpr uint16_t MidnightLow = 0x00B0;

uint16_t ReadWord(const uint8_t* bytes, uint16_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

void WriteWord(uint8_t* bytes, uint16_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

TickClock::TickClock(Platform& platform, PaletteControl& palette)
    : platform_(platform), palette_(palette) {}

void TickClock::SetPointerStep(void (*step)(void*), void* context) {
  pointerStep_ = step;
  pointerContext_ = context;
}

// Channel 0 counts down from its reload, so a reading taken just after a reload lies near the
// reload value. A slow timer above 1193 needs one sample; a fast one keeps the maximum of 50.
uint16_t TickClock::MeasureReload() {
  uint16_t maximum = 0;
  samplesTaken_ = 0;
  for (;;) {
    // One sample: read until the count stops falling, i.e. it has just been reloaded.
    uint16_t previous = 0xFFFF;
    uint16_t reading;
    for (;;) {
      platform_.OutByte(port::PitCommand, LatchChannel0);
      const uint8_t low = platform_.InByte(port::PitChannel0);
      const uint8_t high = platform_.InByte(port::PitChannel0);
      reading = static_cast<uint16_t>(low | (high << 8));
      // The count rose, so it has been reloaded and this reading is close to the reload value.
      if (reading >= previous) break;
      previous = reading;
    }
    ++samplesTaken_;
    if (reading > maximum) maximum = reading;
    if (reading > FastTimerLimit || samplesTaken_ == MaxSamples) return maximum;
  }
}

void TickClock::InstallTimer() {
  platform_.DisableInterrupts();
  const uint16_t measured = MeasureReload();
  platform_.EnableInterrupts();
  // A measurement of FF00h or more is taken as the standard rate and saved as 0, which reloads
  // 65536.
  savedReload_ = measured >= 0xFF00 ? 0 : measured;

  platform_.DisableInterrupts();
  // Mode 3 takes the reload as a low byte then a high byte. Interrupts stay off so no tick falls
  // between the two writes.
  platform_.OutByte(port::PitCommand, Channel0Mode3LowHigh);
  platform_.OutByte(port::PitChannel0, 0x00);
  platform_.OutByte(port::PitChannel0, 0x00);
  platform_.EnableInterrupts();

  const InterruptVector handlers[2] = {{&TickClock::TimerEntry, this},
                                       {&TickClock::KeyboardEntry, this}};
  const uint8_t numbers[2] = {TimerVector, KeyboardVector};
  // Each vector is saved before it is replaced; index 0 is the timer and index 1 the keyboard,
  // which RestoreTimer relies on.
  for (int i = 0; i < 2; ++i) {
    savedVectors_[i] = platform_.DosGetVector(numbers[i]);
    platform_.DosSetVector(numbers[i], handlers[i]);
  }
}

void TickClock::RestoreTimer() {
  platform_.DosSetVector(TimerVector, savedVectors_[0]);
  platform_.DosSetVector(KeyboardVector, savedVectors_[1]);
  platform_.DisableInterrupts();
  platform_.OutByte(port::PitCommand, Channel0Mode3LowHigh);
  platform_.OutByte(port::PitChannel0, static_cast<uint8_t>(savedReload_ & 0xFF));
  platform_.OutByte(port::PitChannel0, static_cast<uint8_t>(savedReload_ >> 8));
  platform_.EnableInterrupts();
}

void TickClock::KeepTimeOfDay() {
  uint8_t* bios = platform_.BiosDataArea();
  // The low word wraps at 16 bits, and only that wrap carries into the high word.
  const uint16_t low = static_cast<uint16_t>(ReadWord(bios, bda::TickCountLow) + 1);
  WriteWord(bios, bda::TickCountLow, low);
  if (low == 0) {
    WriteWord(bios, bda::TickCountHigh,
              static_cast<uint16_t>(ReadWord(bios, bda::TickCountHigh) + 1));
  }
  if (ReadWord(bios, bda::TickCountHigh) == MidnightHigh &&
      ReadWord(bios, bda::TickCountLow) == MidnightLow) {
    WriteWord(bios, bda::TickCountLow, 0);
    WriteWord(bios, bda::TickCountHigh, 0);
    bios[bda::MidnightFlag] = 1;
  }
}

void TickClock::RunDisketteMotorTimeout() {
  uint8_t* bios = platform_.BiosDataArea();
  // The byte wraps from 0 to 255. Reaching 0 clears the status's low four bits and writes 0Ch to
  // the diskette output port.
  bios[bda::DisketteMotorTimeout] = static_cast<uint8_t>(bios[bda::DisketteMotorTimeout] - 1);
  if (bios[bda::DisketteMotorTimeout] == 0) {
    bios[bda::DisketteMotorStatus] &= 0xF0;
    platform_.OutByte(port::DisketteOutput, 0x0C);
  }
}

void TickClock::TimerHandler() {
  KeepTimeOfDay();
  RunDisketteMotorTimeout();
  Ticks.fetch_add(1, std::memory_order_relaxed);
  if (pointerStep_ != nullptr) pointerStep_(pointerContext_);
  palette_.RunHook();
  // The end-of-interrupt comes last, so the next tick cannot arrive while this handler runs.
  platform_.OutByte(port::PicCommand, EndOfInterrupt);
}

void TickClock::KeyboardHandler() {
  // A newer scan code overwrites one the show has not read yet.
  KeyLatch.store(platform_.InByte(port::KeyboardData), std::memory_order_relaxed);
  platform_.OutByte(port::PicCommand, EndOfInterrupt);
}

void TickClock::TimerEntry(void* clock) {
  static_cast<TickClock*>(clock)->TimerHandler();
}

void TickClock::KeyboardEntry(void* clock) {
  static_cast<TickClock*>(clock)->KeyboardHandler();
}

}  // namespace quillex
