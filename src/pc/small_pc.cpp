#include "pc/small_pc.h"

#include "pc/time_of_day.h"

namespace quillex::pc {

namespace {

// The BIOS's own timer handler: keeps the time of day and the diskette motor, acknowledges.
void BiosTimerHandler(void* context) {
  auto& pc = *static_cast<SmallPc*>(context);
  uint32_t ticks = pc.bios.TickCount() + 1;
  if (ticks >= TicksPerDay) {
    ticks = 0;
    pc.bios.bytes[bda::MidnightFlag] = 1;
  }
  pc.bios.SetTickCount(ticks);
  uint8_t& timeout = pc.bios.bytes[bda::DisketteMotorTimeout];
  if (timeout != 0 && --timeout == 0) {
    pc.bios.bytes[bda::DisketteMotorStatus] &= 0xF0;
    pc.OutByte(port::DisketteOutput, 0x0C);
  }
  pc.OutByte(port::PicCommand, 0x20);
}

void BiosKeyboardHandler(void* context) {
  auto& pc = *static_cast<SmallPc*>(context);
  (void)pc.InByte(port::KeyboardData);
  pc.OutByte(port::PicCommand, 0x20);
}

// The mouse driver is called through its own entry points; its vector only tells it is there.
void MouseDriverEntry(void*) {}

}  // namespace

SmallPc::SmallPc(const MachineConfig& config, Clock& clock)
    : pit(config.pitReload), config_(config), clock_(clock), workIsFree_(config.costs.Free()) {
  interrupts.vectors[0x08] = {&BiosTimerHandler, this};
  interrupts.vectors[0x09] = {&BiosKeyboardHandler, this};
  if (config.mouseDriver) interrupts.vectors[0x33] = {&MouseDriverEntry, this};
  for (int i = 0; i < 256; ++i) originalVectors_[i] = interrupts.vectors[i];
  interrupts.beforeKeyboard = [this] {
    keyboard.LatchNext();
    if (keyboard.HasByte()) interrupts.Raise(1);
  };
  bios.SetTimeOfDay(config.startTime);
  clock_.Attach(*this);
}

void SmallPc::DidWork(Work kind, uint32_t amount) {
  if (workIsFree_) return;
  const PcTime busy = workTime_.Add(config_.costs.Of(kind) * amount);
  if (busy > 0) clock_.Spend(busy);
}

void SmallPc::PressKeyByte(uint8_t byte) {
  if (keyboard.Push(byte)) interrupts.Raise(1);
}

void SmallPc::DosPrintString(const char* text) {
  for (; *text != '$'; ++text) console += *text;
}

InterruptVector SmallPc::DosGetVector(uint8_t number) {
  return interrupts.vectors[number];
}

void SmallPc::DosSetVector(uint8_t number, InterruptVector vector) {
  // A vector is two words; DOS stores them with interrupts off, so no interrupt meets half of it.
  InterruptsOff off(*this);
  interrupts.vectors[number] = vector;
}

DosTime SmallPc::DosGetTime() {
  // DOS reads the BIOS clock (interrupt 1Ah, function 00h), which hands over the midnight flag
  // and clears it; DOS counts the day and converts the ticks.
  uint32_t ticks;
  uint8_t midnight;
  {
    InterruptsOff off(*this);
    ticks = bios.TickCount();
    midnight = bios.bytes[bda::MidnightFlag];
    bios.bytes[bda::MidnightFlag] = 0;
  }
  if (midnight != 0) ++dosDays_;
  return TimeOfDayAtTicks(ticks);
}

void SmallPc::DosExit(uint8_t code) {
  exitCode = code;
}

void SmallPc::BiosSetMode(uint8_t mode) {
  vga.SetMode(mode);
}

void SmallPc::BiosLoadDac(uint16_t first, uint16_t count, const uint8_t* rgb) {
  vga.LoadDac(first, count, rgb);
  DidWork(Work::DacRegisters, 3u * count);
}

uint16_t SmallPc::BiosReadDisplayCombination() {
  // An EGA BIOS does not know function 1Ah and hands AX back unchanged.
  return config_.display == Display::Vga ? 0x001A : 0x1A00;
}

uint16_t SmallPc::MouseReset() {
  return config_.mouseDriver ? 0xFFFF : 0x0000;
}

uint16_t SmallPc::MouseButtons() {
  return mouseButtons.load();
}

uint16_t SmallPc::ProcessorFlagsRoundTrip(uint16_t flags) {
  // Bit 1 always reads 1; bits 12..15: stuck at 1 on an 8086, at 0 on a 286 in real mode; on a
  // 386 in real mode bit 15 stays 0 and IOPL and NT follow what was written.
  flags = static_cast<uint16_t>(flags | 0x0002);
  switch (config_.processor) {
    case Processor::I8086:
      return static_cast<uint16_t>(flags | 0xF000);
    case Processor::I80286:
      return static_cast<uint16_t>(flags & 0x0FFF);
    case Processor::I80386:
      return static_cast<uint16_t>(flags & 0x7FFF);
  }
  return flags;
}

void SmallPc::OutByte(uint16_t port, uint8_t value) {
  WritePort(port, value);
  // The processor's side of the access, after the device has seen it.
  DidWork(port == port::DacData ? Work::DacRegisters : Work::PortAccesses, 1);
}

void SmallPc::WritePort(uint16_t port, uint8_t value) {
  switch (port) {
    case port::PicCommand:
      if (value == 0x20) interrupts.EndOfInterrupt();
      break;
    case port::PitCommand:
      pit.WriteCommand(value, clock_.Now());
      break;
    case port::PitChannel0: {
      const uint32_t before = pit.Reload();
      pit.WriteData(value, clock_.Now());
      if (pit.Reload() != before) clock_.TimerRateChanged();
      break;
    }
    case port::DacWriteIndex:
      vga.WriteDacIndex(value);
      break;
    case port::DacData:
      // Each write to the DAC takes about a microsecond of bus time.
      clock_.PortAccess();
      vga.WriteDacData(value);
      break;
    case port::CrtcIndex:
      vga.WriteCrtcIndex(value);
      break;
    case port::CrtcIndex + 1:
      vga.WriteCrtcData(value);
      break;
    case port::DisketteOutput:
      disketteOutput = value;
      break;
    default:
      break;
  }
}

void SmallPc::OutWord(uint16_t port, uint16_t value) {
  // A word write is the byte at port followed by the byte at port + 1.
  OutByte(port, static_cast<uint8_t>(value & 0xFF));
  OutByte(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

uint8_t SmallPc::InByte(uint16_t port) {
  const uint8_t value = ReadPort(port);
  DidWork(Work::PortAccesses, 1);
  return value;
}

uint8_t SmallPc::ReadPort(uint16_t port) {
  switch (port) {
    case port::PitChannel0:
      clock_.PortAccess();
      return pit.ReadData(clock_.Now());
    case port::KeyboardData:
      return keyboard.ReadData();
    case port::InputStatus1:
      return clock_.InRetrace() ? 0x08 : 0x00;
    default:
      return 0xFF;
  }
}

}  // namespace quillex::pc
