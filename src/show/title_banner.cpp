// The title card, drawn straight to the screen, and the banner screen that becomes the desktop.
#include "carried/carried.h"
#include "carried/colours.h"
#include "gfx/primitives.h"
#include "gfx/scaling.h"
#include "imaging/distortion.h"
#include "show/show.h"
#include "windows/frame_drawing.h"

namespace quillex {

namespace {

constexpr int BannerPictures = 64;
constexpr uint8_t TealBackground = colours::Teal;
constexpr uint8_t White = colours::White;
constexpr uint8_t Yellow = colours::Yellow;
constexpr uint8_t NoiseLow = colours::FireCold;
constexpr uint8_t NoiseHigh = colours::FireHottest;

}  // namespace

void Show::DrawTitleCard() {
  // For the title card the draw target is video memory, so the fills, panels and text below write
  // straight to the screen, and the target read at 667 is that memory.
  DrawTargetSwitch toScreen(screens, screens.VideoMemory);
  // Black first: nothing drawn from here on shows until the fade.
  platform.OutByte(port::DacWriteIndex, 0x00);
  for (int i = 0; i < 768; ++i) platform.OutByte(port::DacData, 0x00);

  const ShortString empty;
  DrawPanel(screens, 73, 12, 174, 176, empty);
  FillRect(screens, 76, 15, 169, 171, TealBackground);
  DrawPanel(screens, 80, 19, 160, 112, empty);
  FillNoise();
  uint8_t* target = screens.DrawTarget.load(std::memory_order_relaxed);
  // Both sizes go through the same ScaledPicture buffer, so each scaled picture is drawn before
  // the next scaling overwrites it.
  ScalePicture(scaler, ScaledPicture, 150, 105);
  DrawDistorted(distortion, 160, 76, ScaledPicture, target);
  ScalePicture(scaler, ScaledPicture, 30, 20);
  DrawDistorted(distortion, 151, 150, ScaledPicture, target);
  ReportWork(screens, Work::ScaledPixels, 150 * 105 + 30 * 20);
  ReportWork(screens, Work::DistortedPixels, 150 * 105 + 30 * 20);
  DrawText(screens, 166, 147, White, ToShortString("LEX"));
  DrawTextCentred(screens, 160, 170, Yellow, ToShortString(carried::TitleNotice));

  palette.SetHook(PaletteHook::FlickerWorkPalette);
  palette.FadeIn();
}

void Show::FillNoise() {
  uint8_t* target = screens.DrawTarget.load(std::memory_order_relaxed);
  // v walks by d at each pixel and turns back at NoiseLow and NoiseHigh. On pixels where x + y is
  // a multiple of 4, d also flips whenever Random(4) returns 0. The area is 155 by 107, so 16,585
  // pixels.
  int v = NoiseLow + random.Random(20);
  int d = +1;
  for (int y = 22; y <= 128; ++y) {
    for (int x = 83; x <= 237; ++x) {
      target[PixelOffset(x, y)] = static_cast<uint8_t>(v);
      if (v >= NoiseHigh) d = -1;
      if (v <= NoiseLow) d = +1;
      v += d;
      if ((x + y) % 4 == 0 && random.Random(4) == 0) d = -d;
    }
  }
  ReportWork(screens, Work::TableLookups, (237 - 83 + 1) * (128 - 22 + 1));
}

void Show::DrawTiledBackground() {
  uint8_t* target = screens.DrawTarget.load(std::memory_order_relaxed);
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      // The tile is 32 wide and 20 high: the pixel (40, 25) reads entry 5 * 32 + 8 = 168.
      target[PixelOffset(x, y)] = carried::BackgroundTile[(y % 20) * 32 + x % 32];
    }
  }
  ReportWork(screens, Work::TableLookups, PictureBytes);
}

void Show::DrawBanner() {
  DrawTiledBackground();
  for (int i = 0; i < BannerPictures; ++i) {
    // Each of the 64 pictures gets a new random size and place. All of them share ScaledPicture,
    // so each is drawn before the next one is scaled.
    const uint16_t width = static_cast<uint16_t>(32 + random.Random(128));
    const uint16_t height = static_cast<uint16_t>(20 + random.Random(80));
    ScalePicture(scaler, ScaledPicture, width, height);
    ReportWork(screens, Work::ScaledPixels, static_cast<uint32_t>(width) * height);
    const int16_t x = static_cast<int16_t>(random.Random(320));
    const int16_t y = static_cast<int16_t>(random.Random(200));
    DrawSprite(screens, x, y, ScaledPicture);
  }
  // The banner line is drawn after all the pictures, so it lies on top of them.
  DrawTextCentred(screens, 160, 7, Yellow, ToShortString(carried::BannerLine));
}

}  // namespace quillex
