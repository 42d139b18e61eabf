// Screenshots from the window: the picture shown, saved as --frames saves a frame.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

namespace quillex::host {

// quillex-YYYYMMDD-HHMMSS-tNNNNN.png for a local time and the show's Ticks.
std::string ScreenshotName(const std::tm& local, uint16_t tick);

// Where screenshots go: the given folder; else the user's pictures folder (xdg-user-dir
// PICTURES, else ~/Pictures if it exists); else the current folder.
std::string ScreenshotFolder(const std::string& given);

struct ScreenshotResult {
  bool ok;
  std::string fileName;  // as saved, without the folder
  std::string message;   // one line: where it went, or why it failed
};

// Saves 320 x 200 pixels with the 6-bit DAC as palette, never replacing a file: a taken name
// gets -2, -3 ... before .png.
ScreenshotResult SaveScreenshotPng(const std::string& folder, const uint8_t* pixels,
                                   const uint8_t* dac6, uint16_t tick);

}  // namespace quillex::host
