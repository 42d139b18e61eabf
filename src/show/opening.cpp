// The opening: title card up, the desktop prepared behind it, title down, desktop up.
#include <cstring>

#include "gfx/primitives.h"
#include "imaging/colour_tables.h"
#include "show/show.h"

namespace quillex {

namespace {
constexpr uint16_t TitleMinimum = 36;
constexpr uint32_t CubeParagraphs = 32768 / 16;
}  // namespace

void Show::OpeningSequence() {
  // TitlePalette keeps a copy of the work palette from before the title card, and the block below
  // copies it back into WorkPalette while the hook is switched.
  std::memcpy(palette.TitlePalette, palette.WorkPalette, 768);
  DrawTitleCard();
  {
    // The hook and the palettes it works on change together.
    InterruptsOff off(platform);
    std::memcpy(palette.WorkPalette, palette.TitlePalette, 768);
    palette.SetHook(PaletteHook::FlickerTitlePalette);
  }
  // The start of the title's minimum time. The wait below counts from here, however long the table
  // building and banner take.
  LastTick = clock.Ticks.load(std::memory_order_relaxed);

  // The colour tables take 2,048 paragraphs (32,768 bytes) from the arena, just after the buffers
  // that TakeBuffers took.
  const uint32_t tests =
      BuildColourTables(tables, palette.WorkPalette, TakeParagraphs(CubeParagraphs));
  ReportWork(screens, Work::DistanceTests, tests);
  DrawBanner();
  CopyBlock(screens.Scratch, screens.Background, PictureBytes);
  CopyBlock(screens.Scratch, screens.BackBuffer, PictureBytes);
  ReportWork(screens, Work::CopyBytes, 2 * PictureBytes);
  ScalePicture(scaler, ScaledPicture, 74, 53);
  ReportWork(screens, Work::ScaledPixels, 74 * 53);

  // The uint16_t cast makes the difference wrap, so the count survives Ticks rolling over:
  // LastTick 65530 and Ticks 10 give 16.
  while (static_cast<uint16_t>(clock.Ticks.load(std::memory_order_relaxed) - LastTick) <
         TitleMinimum) {
    platform.Idle();
  }
  {
    InterruptsOff off(platform);
    std::memcpy(palette.TitlePalette, palette.WorkPalette, 768);
    palette.SetHook(PaletteHook::FlickerWorkPalette);
    palette.RunHook();
  }
  // After the fade the hook is cleared, and the work palette is restored from the copy taken under
  // interrupts-off. The back buffer is then put into video memory before FadeIn.
  palette.FadeOut();
  palette.SetHook(PaletteHook::Null);
  std::memcpy(palette.WorkPalette, palette.TitlePalette, 768);
  CopyBlock(screens.BackBuffer, screens.VideoMemory, PictureBytes);
  ReportWork(screens, Work::VideoBytes, PictureBytes);
  palette.FadeIn();
}

}  // namespace quillex
