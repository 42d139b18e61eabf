/*
 * Saves the window's picture as an indexed PNG and chooses where it goes and what it is called.
 * SaveScreenshotPng writes the whole PNG once under a private name in the target folder. It then
 * hard-links that file to the first free timestamped name, so no existing file is replaced. On
 * file systems without hard links it checks the name with stat and then renames. For the 4:3
 * shape, FourByThreeIndices scans out the picture and enlarges every pixel by repetition.
 * ScreenshotFolder picks the folder from the given one, the pictures folder or the current folder.
 */
#include "outputs/screenshot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "monitor/video_frame.h"
#include "outputs/png_writer.h"
#include "outputs/quote.h"

namespace quillex::host {
namespace {

// An empty path is refused before stat, so an empty answer from XdgPicturesFolder never counts as
// a folder.
bool IsDirectory(const std::string& path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// xdg-user-dir answers the home folder itself when no pictures folder is set.
std::string XdgPicturesFolder(const std::string& home) {
  // Any failure here yields an empty string, which ScreenshotFolder then passes over.
  std::FILE* pipe = popen("xdg-user-dir PICTURES 2>/dev/null", "r");
  if (pipe == nullptr) return "";
  char line[4096] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  if (!read) return "";
  std::string folder = line;
  while (!folder.empty() && (folder.back() == '\n' || folder.back() == '/')) folder.pop_back();
  if (folder == home) return "";
  return folder;
}

// "name.png" with -N before the extension from the second try on.
std::string Numbered(const std::string& name, int n) {
  if (n == 1) return name;
  // Cuts the final ".png" that ScreenshotName always ends with: for n = 3, "quillex-…-t00042.png"
  // becomes "quillex-…-t00042-3.png".
  return name.substr(0, name.size() - 4) + "-" + std::to_string(n) + ".png";
}

}  // namespace

std::string ScreenshotName(const std::tm& local, uint16_t tick, ScreenshotShape shape) {
  char name[64];
  // The tick is padded to five digits, enough for any uint16_t value up to 65535.
  std::snprintf(name, sizeof name, "quillex-%04d%02d%02d-%02d%02d%02d-t%05u%s.png",
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec, static_cast<unsigned>(tick),
                shape == ScreenshotShape::Exact ? "-320x200" : "");
  return name;
}

std::string ScreenshotFolder(const std::string& given) {
  if (!given.empty()) return given;
  const char* homeVariable = std::getenv("HOME");
  std::string home = homeVariable != nullptr ? homeVariable : "";
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  if (const std::string xdg = XdgPicturesFolder(home); IsDirectory(xdg)) return xdg;
  if (!home.empty() && IsDirectory(home + "/Pictures")) return home + "/Pictures";
  return ".";
}

std::vector<uint8_t> FourByThreeIndices(const Picture& picture) {
  // The picture's bytes go at the start of a zero-filled 65536-byte block, and ScanOutIndices
  // reads from that block.
  std::vector<uint8_t> memory(65536, 0);
  std::copy(picture.pixels.begin(), picture.pixels.end(), memory.begin());
  std::vector<uint8_t> lines(size_t{VideoSourceWidth} * VideoSourceLines);
  ScanOutIndices(memory.data(), picture.maxScanLine, picture.textMode, lines.data());
  constexpr int kAcross = ScreenshotWidth / VideoSourceWidth;  // 5
  constexpr int kDown = ScreenshotHeight / VideoSourceLines;   // 3 a scan line, 6 a row
  std::vector<uint8_t> out(size_t{ScreenshotWidth} * ScreenshotHeight);
  for (int line = 0; line < VideoSourceLines; ++line) {
    uint8_t* row = &out[size_t(line) * kDown * ScreenshotWidth];
    for (int x = 0; x < VideoSourceWidth; ++x) {
      std::fill_n(row + x * kAcross, kAcross, lines[size_t(line) * VideoSourceWidth + x]);
    }
    for (int copy = 1; copy < kDown; ++copy) {
      std::copy_n(row, ScreenshotWidth, row + size_t(copy) * ScreenshotWidth);
    }
  }
  return out;
}

ScreenshotResult SaveScreenshotPng(const std::string& folder, const Picture& picture,
                                   ScreenshotShape shape) {
  const time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string name = ScreenshotName(local, picture.tick, shape);
  // Written whole under a private name, then linked to the first free name: link never
  // replaces a file, even one that appeared a moment ago.
  const std::string written = folder + "/.quillex-screenshot-" + std::to_string(getpid()) + ".png";
  // Both branches return an errno, or 0 on success.
  const int failed = shape == ScreenshotShape::Exact
                         ? WritePngFile(written, picture.pixels.data(), picture.dac6.data())
                         : WritePngFile(written, FourByThreeIndices(picture).data(),
                                        ScreenshotWidth, ScreenshotHeight, picture.dac6.data());
  if (failed != 0) {
    // A partly written private file is removed before reporting.
    unlink(written.c_str());
    return {false, "", "screenshot not saved: " + Quoted(folder) + ": " + std::strerror(failed)};
  }
  // This tries at most 999 names: the plain one, then -2 up to -999.
  for (int n = 1; n < 1000; ++n) {
    const std::string candidate = Numbered(name, n);
    const std::string path = folder + "/" + candidate;
    bool saved = link(written.c_str(), path.c_str()) == 0;
    if (!saved && (errno == EPERM || errno == EOPNOTSUPP)) {
      // A file system without hard links: look, then rename.
      struct stat info;
      // A taken name is reported as EEXIST, so the loop moves on to the next number.
      if (stat(path.c_str(), &info) == 0) {
        errno = EEXIST;
      } else {
        saved = rename(written.c_str(), path.c_str()) == 0;
      }
    }
    if (saved) {
      // After a link, this removes the private name. After a rename, that name is already gone.
      unlink(written.c_str());
      return {true, candidate, "screenshot saved to " + Quoted(path)};
    }
    if (errno != EEXIST) {
      // errno is saved first because unlink may overwrite it.
      const int why = errno;
      unlink(written.c_str());
      return {false, "", "screenshot not saved: " + Quoted(path) + ": " + std::strerror(why)};
    }
  }
  unlink(written.c_str());
  return {false, "",
          "screenshot not saved: " + Quoted(folder) + ": too many screenshots of this second"};
}

}  // namespace quillex::host
