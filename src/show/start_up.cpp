// Machine set-up and shut-down.
#include "carried/carried.h"
#include "carried/colours.h"
#include "gfx/primitives.h"
#include "show/show.h"

namespace quillex {

namespace {

constexpr uint8_t Mode320x200x256 = 0x13;
constexpr uint8_t TextMode80x25 = 0x03;
constexpr uint8_t MouseVector = 0x33;
constexpr uint8_t MaxScanLineRegister = 0x09;
constexpr uint8_t FireCold = colours::FireCold;

// pushf/popf tells the generations apart: an 8086 cannot clear FLAGS bits 12..15, a 286 in
// real mode cannot set them.
bool ProcessorIsAtLeast386(Platform& platform) {
  if ((platform.ProcessorFlagsRoundTrip(0x0000) & 0xF000) == 0xF000) return false;
  if ((platform.ProcessorFlagsRoundTrip(0xF000) & 0xF000) == 0x0000) return false;
  return true;
}

}  // namespace

bool Show::CheckMachine() {
  if (!ProcessorIsAtLeast386(platform)) {
    // The text ends in '$' because the DOS print-string call stops at that character.
    platform.DosPrintString("At least an 80386 CPU is required\r\n$");
    // StartUp returns at once, so no timer, video mode or buffers are set up.
    platform.DosExit(0);
    return false;
  }
  // Only a low byte of 0x1A passes; any other answer ends the program with this message.
  if ((platform.BiosReadDisplayCombination() & 0xFF) != 0x1A) {
    platform.DosPrintString("At least a VGA adapter is required\r\n$");
    platform.DosExit(0);
    return false;
  }
  return true;
}

void Show::SetUpVideo() {
  platform.BiosSetMode(Mode320x200x256);
  platform.BiosLoadDac(0, 256, palette.WorkPalette);
  // An all-zero mouse vector skips the reset, so MousePresent stays 0 and QuitRequested never
  // reads the buttons.
  if (platform.DosGetVector(MouseVector) == InterruptVector{}) return;
  MousePresent = static_cast<uint8_t>(platform.MouseReset() >> 8);
}

void Show::SeedRandom() {
  const DosTime now = platform.DosGetTime();
  // For example, 13:05:42.07 gives the seed 0x0D052A07.
  random.Seed(static_cast<uint32_t>(now.hour) << 24 | static_cast<uint32_t>(now.minute) << 16 |
              static_cast<uint32_t>(now.second) << 8 | now.hundredths);
}

void Show::TakeBuffers() {
  constexpr uint32_t BlockParagraphs = 65536 / 16;
  screens.Background = TakeParagraphs(BlockParagraphs);
  screens.Scratch = TakeParagraphs(BlockParagraphs);
  screens.FireBuffer = TakeParagraphs(BlockParagraphs);
  screens.BackBuffer = TakeParagraphs(BlockParagraphs);
  // (229 + 1) * 161 bytes, rounded down to whole paragraphs.
  constexpr uint32_t ScaledParagraphs = (carried::PictureWidth + 1) * carried::PictureHeight / 16;
  ScaledPicture = TakeParagraphs(ScaledParagraphs);
  screens.DrawTarget.store(screens.Scratch, std::memory_order_relaxed);
  FillBlock(screens.FireBuffer, PictureBytes, FireCold);
  ReportWork(screens, Work::FillBytes, PictureBytes);
}

void Show::ClearDistortionTables() {
  for (int8_t& shift : distortion.RowShift) shift = 0;
  for (int8_t& rows : distortion.ColumnRows) rows = 0;
}

bool Show::StartUp() {
  if (!CheckMachine()) return false;
  // The timer comes before the opening, whose waits last until Ticks moves on.
  clock.InstallTimer();
  SetUpVideo();
  SeedRandom();
  TakeBuffers();
  ClearDistortionTables();
  OpeningSequence();
  return true;
}

void Show::CollapseScreen() {
  // Each pixel row shown v + 1 scan lines high: the picture stretches down from its top.
  for (uint16_t v = 2; v <= 30; ++v) {
    // The register index goes in the low byte and the value in the high byte, so v = 2 writes
    // 0x0209. Each of the 29 steps then waits for one tick.
    platform.OutWord(port::CrtcIndex, static_cast<uint16_t>(MaxScanLineRegister | (v << 8)));
    LastTick = clock.Ticks.load(std::memory_order_relaxed);
    while (clock.Ticks.load(std::memory_order_relaxed) == LastTick) platform.Idle();
  }
}

void Show::ShutDown() {
  // The pointer is hidden before the collapse, and the palette fades before text mode comes back.
  // The timer is restored last.
  pointer.HidePointer();
  CollapseScreen();
  palette.FadeOut();
  platform.BiosSetMode(TextMode80x25);
  clock.RestoreTimer();
}

}  // namespace quillex
