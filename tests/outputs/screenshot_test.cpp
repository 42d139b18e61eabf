#include "outputs/screenshot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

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

TEST(Screenshot, NameCarriesLocalTimeAndTick) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 2;
  t.tm_hour = 3;
  t.tm_min = 4;
  t.tm_sec = 5;
  EXPECT_EQ(ScreenshotName(t, 7), "quillex-20260102-030405-t00007.png");
  EXPECT_EQ(ScreenshotName(t, 65535), "quillex-20260102-030405-t65535.png");
}

// Byte for byte what --frames writes for the same picture, pixel shape included; a taken name
// gets -2, -3 and nothing is ever replaced.
TEST(Screenshot, SavesTheFramePngUnderAFreeName) {
  TempDir dir;
  std::array<uint8_t, 64000> pixels{};
  std::array<uint8_t, 768> dac{};
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 / 320);
  for (size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<uint8_t>(i % 64);
  ASSERT_EQ(WritePngFile(dir.Path("frame.png"), pixels.data(), dac.data()), 0);
  const std::string frame = ReadFile(dir.Path("frame.png"));
  // pHYs: 6 by 5 pixels per unit, unit unknown (the aspect alone).
  EXPECT_NE(frame.find(std::string("\0\0\0\x09pHYs\0\0\0\x06\0\0\0\x05\0", 17)), std::string::npos);

  std::string first, second, third;
  for (std::string* name : {&first, &second, &third}) {
    const ScreenshotResult result = SaveScreenshotPng(dir.Path(), pixels.data(), dac.data(), 42);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_NE(result.message.find(dir.Path(result.fileName)), std::string::npos);
    *name = result.fileName;
    EXPECT_EQ(ReadFile(dir.Path(result.fileName)), frame);
  }
  // Within one second the names collide; across a second boundary the first may stand alone.
  const std::string stem = first.substr(0, first.size() - 4);
  if (second.starts_with(stem)) {
    EXPECT_EQ(second, stem + "-2.png");
  }
  EXPECT_TRUE(first.ends_with("-t00042.png"));
  std::vector<std::string> entries = dir.Entries();
  EXPECT_EQ(entries.size(), 4u) << "no private file may be left";

  const ScreenshotResult missing =
      SaveScreenshotPng(dir.Path("no/such/folder"), pixels.data(), dac.data(), 1);
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.message.find("screenshot not saved: " + dir.Path("no/such/folder")),
            std::string::npos)
      << missing.message;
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
