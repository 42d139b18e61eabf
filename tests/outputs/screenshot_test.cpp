#include "outputs/screenshot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "monitor/scan_out.h"
#include "outputs/png_writer.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace quillex::host {
namespace {

using testing::ReadFile;
using testing::TempDir;

// Sets an environment variable for one scope (unset for a null value).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      old_ = old;
      had_ = true;
    }
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(Screenshot, NameCarriesLocalTimeTickAndShape) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 2;
  t.tm_hour = 3;
  t.tm_min = 4;
  t.tm_sec = 5;
  EXPECT_EQ(ScreenshotName(t, 7), "quillex-20260102-030405-t00007.png");
  EXPECT_EQ(ScreenshotName(t, 65535), "quillex-20260102-030405-t65535.png");
  EXPECT_EQ(ScreenshotName(t, 7, ScreenshotShape::Exact),
            "quillex-20260102-030405-t00007-320x200.png");
}

// A picture whose every pixel and palette entry differ, with the DAC's 6-bit values.
std::unique_ptr<Picture> TestPicture() {
  auto picture = std::make_unique<Picture>();
  for (size_t i = 0; i < picture->pixels.size(); ++i) {
    picture->pixels[i] = static_cast<uint8_t>(i * 7 / 320 + i % 320);
  }
  for (size_t i = 0; i < picture->dac6.size(); ++i) picture->dac6[i] = static_cast<uint8_t>(i % 64);
  picture->maxScanLine = 0x41;
  picture->textMode = false;
  picture->tick = 42;
  return picture;
}

// The 4:3 one: every pixel an exact block of 5 by 6, as the monitor scans it out.
TEST(Screenshot, FourByThreeIsExactBlocksOfTheScanOut) {
  auto picture = TestPicture();
  const std::vector<uint8_t> indices = FourByThreeIndices(*picture);
  ASSERT_EQ(indices.size(), size_t{1600} * 1200);
  for (int y = 0; y < 1200; ++y) {
    for (int x = 0; x < 1600; ++x) {
      const uint8_t want = picture->pixels[size_t(y / 6) * 320 + x / 5];
      ASSERT_EQ(indices[size_t(y) * 1600 + x], want) << "at " << x << "," << y;
    }
  }
  // Register 09h at four scan lines a row: the top 100 rows, each 12 pixels tall.
  picture->maxScanLine = 0x43;
  const std::vector<uint8_t> taller = FourByThreeIndices(*picture);
  EXPECT_EQ(taller[size_t(1199) * 1600], picture->pixels[size_t(99) * 320]);
  EXPECT_EQ(taller[size_t(12) * 1600 + 5], picture->pixels[320 + 1]);
  picture->textMode = true;
  const std::vector<uint8_t> text = FourByThreeIndices(*picture);
  EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](uint8_t i) { return i == 0; }));
}

// Each shape as a PNG of its size with the DAC as its palette; the exact one byte for byte what
// --frames writes. A taken name gets -2, -3 and nothing is ever replaced.
TEST(Screenshot, SavesEachShapeUnderAFreeName) {
  TempDir dir;
  auto picture = TestPicture();
  ASSERT_EQ(WritePngFile(dir.Path("frame.png"), picture->pixels.data(), picture->dac6.data()), 0);
  const std::string frame = ReadFile(dir.Path("frame.png"));
  // pHYs: 6 by 5 pixels per unit, unit unknown (the aspect alone).
  EXPECT_NE(frame.find(std::string("\0\0\0\x09pHYs\0\0\0\x06\0\0\0\x05\0", 17)), std::string::npos);

  const ScreenshotResult exact = SaveScreenshotPng(dir.Path(), *picture, ScreenshotShape::Exact);
  ASSERT_TRUE(exact.ok) << exact.message;
  EXPECT_TRUE(exact.fileName.ends_with("-t00042-320x200.png")) << exact.fileName;
  EXPECT_EQ(ReadFile(dir.Path(exact.fileName)), frame);

  std::vector<uint8_t> wide;
  EncodeIndexedPng(FourByThreeIndices(*picture).data(), 1600, 1200, picture->dac6.data(), wide);
  const std::string fourByThree(wide.begin(), wide.end());
  EXPECT_EQ(fourByThree.substr(16, 8), std::string("\0\0\x06\x40\0\0\x04\xb0", 8)) << "1600 x 1200";
  EXPECT_EQ(fourByThree.find("pHYs"), std::string::npos) << "square pixels need no tag";
  // PLTE: 768 bytes, each 6-bit component in 8 bits.
  const size_t plte = fourByThree.find("PLTE");
  ASSERT_NE(plte, std::string::npos);
  EXPECT_EQ(fourByThree.substr(plte - 4, 4), std::string("\0\0\x03\0", 4));
  for (int i = 0; i < 768; ++i) {
    ASSERT_EQ(static_cast<uint8_t>(fourByThree[plte + 4 + i]), Dac6To8(picture->dac6[i])) << i;
  }

  std::string first, second, third;
  for (std::string* name : {&first, &second, &third}) {
    const ScreenshotResult result =
        SaveScreenshotPng(dir.Path(), *picture, ScreenshotShape::FourByThree);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.message, "screenshot saved to '" + dir.Path(result.fileName) + "'");
    *name = result.fileName;
    EXPECT_EQ(ReadFile(dir.Path(result.fileName)), fourByThree);
  }
  // Within one second the names collide; across a second boundary the first may stand alone.
  const std::string stem = first.substr(0, first.size() - 4);
  if (second.starts_with(stem)) {
    EXPECT_EQ(second, stem + "-2.png");
  }
  EXPECT_TRUE(first.ends_with("-t00042.png"));
  std::vector<std::string> entries = dir.Entries();
  EXPECT_EQ(entries.size(), 5u) << "no private file may be left";

  const ScreenshotResult missing =
      SaveScreenshotPng(dir.Path("no/such/folder"), *picture, ScreenshotShape::FourByThree);
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.message.find("screenshot not saved: '" + dir.Path("no/such/folder") + "'"),
            std::string::npos)
      << missing.message;
}

// Paths reach stderr and the window quoted, control characters escaped: a crafted folder name
// can neither steer the terminal nor split the line.
TEST(Screenshot, MessagesQuoteThePath) {
  TempDir dir;
  const std::string folder = dir.Path("esc\x1b]0;PWNED\a\nline");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  auto picture = TestPicture();
  const ScreenshotResult saved = SaveScreenshotPng(folder, *picture, ScreenshotShape::Exact);
  ASSERT_TRUE(saved.ok) << saved.message;
  const ScreenshotResult failed =
      SaveScreenshotPng(folder + "/missing", *picture, ScreenshotShape::Exact);
  for (const std::string& message : {saved.message, failed.message}) {
    EXPECT_EQ(message.find_first_of("\x1b\a\n"), std::string::npos) << message;
    EXPECT_NE(message.find("esc\\x1b]0;PWNED\\x07\\nline"), std::string::npos) << message;
  }
}

TEST(Screenshot, FolderFallsBackFromGivenToPicturesToHere) {
  TempDir home;
  const ScopedEnv homeVar("HOME", home.Path().c_str());
  const ScopedEnv config("XDG_CONFIG_HOME", home.Path(".config").c_str());
  EXPECT_EQ(ScreenshotFolder("/given"), "/given");
  EXPECT_EQ(ScreenshotFolder(""), ".");
  ASSERT_EQ(mkdir(home.Path("Pictures").c_str(), 0755), 0);
  EXPECT_EQ(ScreenshotFolder(""), home.Path("Pictures"));
  // The user's own pictures folder, as xdg-user-dir reads it.
  ASSERT_EQ(mkdir(home.Path(".config").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(home.Path("Bilder").c_str(), 0755), 0);
  testing::WriteFile(home.Path(".config/user-dirs.dirs"), "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  const std::string chosen = ScreenshotFolder("");
  if (chosen == home.Path("Pictures")) GTEST_SKIP() << "xdg-user-dir is not installed";
  EXPECT_EQ(chosen, home.Path("Bilder"));
}

}  // namespace
}  // namespace quillex::host
