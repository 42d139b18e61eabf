/*
 * Checks the output-path checks against real paths under a temporary folder. These are which paths
 * CheckOutputFile accepts or refuses, and with what message. They also cover that
 * CheckOutputDirectory makes missing folders or refuses a file in the way, and that
 * FfmpegAvailable finds the program through PATH.
 */
#include "outputs/output_check.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace quillex::host {
namespace {

using testing::TempDir;

TEST(OutputCheck, FileRefusals) {
  TempDir dir;
  // A regular file, used both as an output to be replaced and as a parent that is not a folder.
  std::ofstream(dir.Path("plain")) << "x";
  struct Case {
    std::string path;
    const char* error;  // empty: accepted
  };
  const Case cases[] = {
      {dir.Path("new.mp4"), ""},
      {dir.Path("plain"), ""},  // replaced when complete
      {"", "no file name"},
      {dir.Path(), "Is a directory"},
      {dir.Path("missing/out.png"), "No such file"},
      {dir.Path("plain/out.png"), "Not a directory"},
      // Even root cannot create files in /proc.
      {"/proc/quillex-out.mp4", "No such file"},
  };
  for (const Case& c : cases) {
    const std::string error = CheckOutputFile(Inspect(c.path));
    // An empty expected error means accepted; otherwise the expected text only has to appear
    // somewhere in the message.
    if (*c.error == '\0') {
      EXPECT_EQ(error, "") << c.path;
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.path << ": " << error;
    }
  }
  // The probe leaves nothing behind.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"plain"});
}

TEST(OutputCheck, DirectoryIsCreatedOrRefused) {
  TempDir dir;
  std::ofstream(dir.Path("plain")) << "x";
  EXPECT_EQ(CheckOutputDirectory(dir.Path()), "");
  EXPECT_EQ(CheckOutputDirectory(dir.Path("a/b")), "");
  // A nested folder that did not exist is made all the way down and left empty.
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path("a/b")));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path("a/b")));
  EXPECT_NE(CheckOutputDirectory(dir.Path("plain")).find("is not a directory"), std::string::npos);
  EXPECT_NE(CheckOutputDirectory(dir.Path("plain/sub")).find("cannot create"), std::string::npos);
  EXPECT_NE(CheckOutputDirectory("/proc/quillex-frames"), "");
  EXPECT_NE(CheckOutputDirectory(""), "");
}

TEST(OutputCheck, FfmpegFollowsPath) {
  const char* saved = std::getenv("PATH");
  const std::string original = saved != nullptr ? saved : "";
  // With only a folder that does not exist on PATH, no ffmpeg can be found.
  setenv("PATH", "/nonexistent", 1);
  EXPECT_FALSE(FfmpegAvailable());
  TempDir dir;
  const std::string fake = dir.Path("ffmpeg");
  std::ofstream(fake) << "#!/bin/sh\n";
  std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
  // The fake's folder comes after the missing one, so the lookup must go on past an entry that
  // does not exist.
  setenv("PATH", ("/nonexistent:" + dir.Path()).c_str(), 1);
  EXPECT_TRUE(FfmpegAvailable());
  // PATH goes back to what was read at the start, so later tests see the same lookup.
  setenv("PATH", original.c_str(), 1);
}

}  // namespace
}  // namespace quillex::host
