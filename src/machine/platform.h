// The services of the PC the show runs on: DOS, the BIOS, the mouse driver, the ports and the
// memory it addresses directly. The show knows only this interface; the small PC in src/pc
// provides it, and tests may provide their own.
#pragma once
#include <cstdint>

namespace quillex {

// An interrupt vector: the handler's entry and the context it reaches the show's state through.
// {nullptr, nullptr} stands for 0000h:0000h.
struct InterruptVector {
  void (*entry)(void* context) = nullptr;
  void* context = nullptr;
  bool operator==(const InterruptVector&) const = default;
};

struct DosTime {
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  uint8_t hundredths = 0;
};

// Ports the show uses.
namespace port {
inline constexpr uint16_t PicCommand = 0x20;
inline constexpr uint16_t PitChannel0 = 0x40;
inline constexpr uint16_t PitCommand = 0x43;
inline constexpr uint16_t KeyboardData = 0x60;
inline constexpr uint16_t DacWriteIndex = 0x3C8;
inline constexpr uint16_t DacData = 0x3C9;
inline constexpr uint16_t CrtcIndex = 0x3D4;
inline constexpr uint16_t InputStatus1 = 0x3DA;
inline constexpr uint16_t DisketteOutput = 0x3F2;
}  // namespace port

// Offsets in the BIOS data area (segment 0040h).
namespace bda {
inline constexpr uint16_t DisketteMotorStatus = 0x3F;
inline constexpr uint16_t DisketteMotorTimeout = 0x40;
inline constexpr uint16_t TickCountLow = 0x6C;
inline constexpr uint16_t TickCountHigh = 0x6E;
inline constexpr uint16_t MidnightFlag = 0x70;
}  // namespace bda

// Work whose cost grows with its amount, reported by the loops that do it, once a call or a row.
// A PC turns it into time; on a fast machine it costs nothing.
enum class Work : uint8_t {
  FillBytes,        // rep stosd into memory
  CopyBytes,        // rep movsd within memory
  VideoBytes,       // copied into video memory over the bus
  SpritePixels,     // sprite and save-under bytes, tested for the transparent colour
  ScaledPixels,     // stepped through a fixed-point scale
  Glyphs,           // font characters drawn
  TableLookups,     // byte-wise table loops: content filters, colour tables
  DistanceTests,    // the colour cube's nearest-colour search
  FireCells,        // the fire's averaging
  DistortedPixels,  // the corner flag and the jitter
  DacRegisters,     // palette bytes written to the DAC
  PortAccesses,     // other slow port reads and writes
};
inline constexpr int WorkKinds = 12;

class Platform {
 public:
  virtual ~Platform() = default;

  // DOS interrupt 21h.
  virtual void DosPrintString(const char* dollarTerminated) = 0;          // 09h
  virtual InterruptVector DosGetVector(uint8_t number) = 0;               // 35h
  virtual void DosSetVector(uint8_t number, InterruptVector vector) = 0;  // 25h
  virtual DosTime DosGetTime() = 0;                                       // 2Ch
  // 4Ch. Records the exit code; the show's entry returns right after.
  virtual void DosExit(uint8_t code) = 0;

  // Video BIOS interrupt 10h.
  virtual void BiosSetMode(uint8_t mode) = 0;                                        // AH = 00h
  virtual void BiosLoadDac(uint16_t first, uint16_t count, const uint8_t* rgb) = 0;  // AX = 1012h
  virtual uint16_t BiosReadDisplayCombination() = 0;  // AX = 1A00h; returns AX

  // Mouse driver interrupt 33h. Only called when its vector is not 0000h:0000h.
  virtual uint16_t MouseReset() = 0;    // AX = 0000h; returns AX
  virtual uint16_t MouseButtons() = 0;  // AX = 0003h; returns BX

  // Loads FLAGS with the value and reads it back (pushf/popf): tells the processor generation.
  virtual uint16_t ProcessorFlagsRoundTrip(uint16_t flags) = 0;

  virtual void OutByte(uint16_t port, uint8_t value) = 0;
  virtual void OutWord(uint16_t port, uint16_t value) = 0;
  virtual uint8_t InByte(uint16_t port) = 0;

  // The 64 KB block at segment A000h; the first 64,000 bytes are the mode 13h picture.
  virtual uint8_t* VideoMemory() = 0;
  // The 256 bytes at segment 0040h.
  virtual uint8_t* BiosDataArea() = 0;

  // cli / sti and the interrupt flag. The timer and keyboard interrupts arrive only while it is
  // set; inside a handler they wait for the end-of-interrupt command as well.
  virtual void DisableInterrupts() = 0;
  virtual void EnableInterrupts() = 0;
  virtual bool InterruptsEnabled() = 0;

  // Called in the body of every busy-wait loop: returns once an interrupt, a retrace edge or
  // other change may have happened, sleeping instead of spinning. On the virtual clock this is
  // where time passes.
  virtual void Idle() = 0;

  // The show did this much work: time passes on a slow machine, and a tick that falls inside
  // arrives here (or at the end of the interrupts-off section around it).
  virtual void DidWork(Work kind, uint32_t amount) {
    (void)kind;
    (void)amount;
  }
};

// pushf; cli ... popf: disables interrupts for its lifetime and then puts the flag back as it
// was, so sections nest and may run inside a handler.
class InterruptsOff {
 public:
  explicit InterruptsOff(Platform& platform)
      : platform_(platform), wasEnabled_(platform.InterruptsEnabled()) {
    platform_.DisableInterrupts();
  }
  ~InterruptsOff() {
    if (wasEnabled_) platform_.EnableInterrupts();
  }
  InterruptsOff(const InterruptsOff&) = delete;
  InterruptsOff& operator=(const InterruptsOff&) = delete;

 private:
  Platform& platform_;
  bool wasEnabled_;
};

}  // namespace quillex
