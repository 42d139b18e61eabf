// Our PC: the devices, DOS, the BIOS and the mouse driver behind the show's Platform.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "machine/platform.h"
#include "pc/bios_data.h"
#include "pc/clock.h"
#include "pc/front_panel.h"
#include "pc/interrupts.h"
#include "pc/keyboard.h"
#include "pc/machine_config.h"
#include "pc/pit.h"
#include "pc/vga.h"

namespace quillex::pc {

class SmallPc : public Platform {
 public:
  SmallPc(const MachineConfig& config, Clock& clock);

  Vga vga;
  Pit pit;
  Interrupts interrupts;
  Keyboard keyboard;
  BiosData bios;
  std::atomic<uint16_t> mouseButtons{0};
  std::string console;  // what DOS printed
  int exitCode = -1;
  uint8_t disketteOutput = 0;

  // All a host needs of the PC.
  FrontPanel& Panel() { return panel_; }
  const FrontPanel& Panel() const { return panel_; }

  const MachineConfig& Config() const { return config_; }
  // The vectors as they were when the program started.
  InterruptVector OriginalVector(uint8_t number) const { return originalVectors_[number]; }
  // Days DOS has counted from the midnight flag since power-on.
  uint16_t DosDaysPassed() const { return dosDays_; }

  // A key event from outside: queued, then delivered through IRQ 1.
  void PressKeyByte(uint8_t byte);

  void DosPrintString(const char* dollarTerminated) override;
  InterruptVector DosGetVector(uint8_t number) override;
  void DosSetVector(uint8_t number, InterruptVector vector) override;
  DosTime DosGetTime() override;
  void DosExit(uint8_t code) override;
  void BiosSetMode(uint8_t mode) override;
  void BiosLoadDac(uint16_t first, uint16_t count, const uint8_t* rgb) override;
  uint16_t BiosReadDisplayCombination() override;
  uint16_t MouseReset() override;
  uint16_t MouseButtons() override;
  uint16_t ProcessorFlagsRoundTrip(uint16_t flags) override;
  void OutByte(uint16_t port, uint8_t value) override;
  void OutWord(uint16_t port, uint16_t value) override;
  uint8_t InByte(uint16_t port) override;
  uint8_t* VideoMemory() override { return vga.memory.data(); }
  uint8_t* BiosDataArea() override { return bios.bytes.data(); }
  void DisableInterrupts() override { interrupts.Disable(); }
  void EnableInterrupts() override { interrupts.Enable(); }
  bool InterruptsEnabled() override { return interrupts.Enabled(); }
  void Idle() override { clock_.Idle(); }

 private:
  MachineConfig config_;
  Clock& clock_;
  std::array<InterruptVector, 256> originalVectors_{};
  uint16_t dosDays_ = 0;
  FrontPanel panel_{*this};
};

}  // namespace quillex::pc
