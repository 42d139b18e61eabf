/*
 * Checks VideoRecorder end to end by running it with real ffmpeg into a temporary directory and
 * reading the result back with ffprobe, and tests that need ffmpeg skip when FfmpegAvailable
 * reports it missing. Each test follows Open, then AddFrame calls with 320 by 400 RGB frames, then
 * Close, which must report success or failure. A recorder destroyed before Close, or whose output
 * cannot be written, must leave no file behind.
 */
#include "host/video_recorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/output_check.h"
#include "host/temp_dir.h"

namespace quillex::host {
namespace {

using testing::TempDir;

// What ffprobe says about the first video stream: "codec,width,height,frames".
std::string Probe(const std::string& path) {
  // The path is quoted in single quotes for the shell, and stderr is merged so that an ffprobe
  // error becomes part of the compared text.
  const std::string command =
      "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
      "stream=codec_name,width,height,nb_read_frames -of csv=p=0 '" +
      path + "' 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  // Returns empty when the pipe cannot be opened, which fails any comparison against an expected
  // probe line.
  if (pipe == nullptr) return "";
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  return out;
}

std::vector<uint8_t> Frame(int n) {
  std::vector<uint8_t> rgb(320 * 400 * 3);
  // Three bytes per pixel, each set from the pixel's column and the frame number, so successive
  // frames differ.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>((i / 3 % 320 + n) * 5);
  return rgb;
}

TEST(VideoRecorder, RecordsAPlayableFile) {
  if (!FfmpegAvailable()) GTEST_SKIP() << "no ffmpeg";
  TempDir dir;
  const std::string path = dir.Path("show.mp4");
  VideoRecorder recorder;
  ASSERT_TRUE(recorder.Open(path));
  for (int n = 0; n < 35; ++n) recorder.AddFrame(Frame(n).data());
  ASSERT_TRUE(recorder.Close());
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"show.mp4"});
  // 320 by 400 frames are expected to come out 1280 by 960, with all 35 kept.
  EXPECT_EQ(Probe(path), "h264,1280,960,35\n");
}

TEST(VideoRecorder, AcceptsOnlyH264Containers) {
  for (const char* good : {"a.mp4", "dir/b.MKV", "c.mov", "d.m4v"}) {
    // An empty string means accepted and anything else is a message; MKV shows that case is
    // ignored, and the trailing slash in "d.mp4/" is rejected.
    EXPECT_EQ(VideoRecorder::CheckPath(good), "") << good;
  }
  for (const char* bad : {"a.webm", "b", "c.png", "d.mp4/"}) {
    EXPECT_NE(VideoRecorder::CheckPath(bad), "") << bad;
  }
}

TEST(VideoRecorder, FailuresLeaveNothing) {
  if (!FfmpegAvailable()) GTEST_SKIP() << "no ffmpeg";
  TempDir dir;
  {  // Abandoned midway: the destructor stops ffmpeg and removes its partial file.
    VideoRecorder recorder;
    ASSERT_TRUE(recorder.Open(dir.Path("abandoned.mp4")));
    recorder.AddFrame(Frame(0).data());
  }
  {  // ffmpeg cannot write there: Close reports it.
    VideoRecorder recorder;
    ASSERT_TRUE(recorder.Open(dir.Path("missing/x.mp4")));
    recorder.AddFrame(Frame(0).data());
    EXPECT_FALSE(recorder.Close());
  }
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(VideoRecorder, NoFramesStillMakesAPlayableFile) {
  if (!FfmpegAvailable()) GTEST_SKIP() << "no ffmpeg";
  TempDir dir;
  VideoRecorder recorder;
  ASSERT_TRUE(recorder.Open(dir.Path("empty.mkv")));
  ASSERT_TRUE(recorder.Close());
  // Even with no frames, the file must hold one.
  EXPECT_EQ(Probe(dir.Path("empty.mkv")), "h264,1280,960,1\n");
}

TEST(VideoRecorder, NoFfmpegMeansNoStart) {
  const char* saved = std::getenv("PATH");
  const std::string original = saved != nullptr ? saved : "";
  // ffmpeg is found through PATH, so pointing PATH nowhere must make Open fail; EXPECT rather than
  // ASSERT keeps the restore below reachable.
  setenv("PATH", "/nonexistent", 1);
  TempDir dir;
  VideoRecorder recorder;
  EXPECT_FALSE(recorder.Open(dir.Path("x.mp4")));
  setenv("PATH", original.c_str(), 1);
  EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace
}  // namespace quillex::host
