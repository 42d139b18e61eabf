// Screenshots from the window: the picture shown, as people see it (4:3) or as the PC holds it.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "monitor/picture.h"

namespace quillex::host {

enum class ScreenshotShape {
  FourByThree,  // 1600 x 1200: each pixel an exact block 5 wide and 6 tall, as the monitor shows it
  Exact,        // 320 x 200, byte for byte as --frames writes a frame
};

inline constexpr int ScreenshotWidth = 1600;
inline constexpr int ScreenshotHeight = 1200;

// quillex-YYYYMMDD-HHMMSS-tNNNNN.png for a local time and the show's Ticks; the exact one ends
// in -320x200.png.
std::string ScreenshotName(const std::tm& local, uint16_t tick,
                           ScreenshotShape shape = ScreenshotShape::FourByThree);

// Where screenshots go: the given folder; else the user's pictures folder (xdg-user-dir
// PICTURES, else ~/Pictures if it exists); else the current folder.
std::string ScreenshotFolder(const std::string& given);

// The 1600 x 1200 palette indices of the picture as the monitor scans it out: each of the 400
// scan lines three times, each pixel five times (register 09h and text mode honoured).
std::vector<uint8_t> FourByThreeIndices(const Picture& picture);

struct ScreenshotResult {
  bool ok;
  std::string fileName;  // as saved, without the folder
  std::string message;   // one line: where it went, or why it failed; paths quoted
};

// Saves an indexed PNG with the 6-bit DAC as palette, never replacing a file: a taken name gets
// -2, -3 ... before .png.
ScreenshotResult SaveScreenshotPng(const std::string& folder, const Picture& picture,
                                   ScreenshotShape shape);

}  // namespace quillex::host
