/*
 * Checks VideoRecorder, which hands each retrace's picture to ffmpeg, and the helpers that pick a
 * container from a file name and build ffmpeg's argument list. Encoding tests run only when ffmpeg
 * is available, and they read the result back with ffprobe. The argument tests need no ffmpeg.
 * Every failure path must leave the folder empty.
 */
#include "outputs/video_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "outputs/output_check.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace quillex::host {
namespace {

using testing::TempDir;

// What ffprobe says about the first video stream: "codec,width,height,frames".
std::string Probe(const std::string& path) {
  const testing::ChildRun run = testing::Run(
      {"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
       "stream=codec_name,width,height,nb_read_frames", "-of", "csv=p=0", path});
  // ffprobe's errors are appended so that a failing comparison shows the complaint. csv=p=0 prints
  // the bare fields on one line.
  return run.out + run.err;
}

// 320 x 400 indices, and a DAC that a fade could change.
std::vector<uint8_t> Indices(int n) {
  std::vector<uint8_t> indices(320 * 400);
  // Each row is 0..319 shifted by n, so a different n gives a different picture.
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i % 320 + n);
  return indices;
}
std::vector<uint8_t> Dac(int level) {
  std::vector<uint8_t> dac(768);
  // A different level shifts every component, so identical indices under another palette still
  // count as a change.
  for (size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<uint8_t>((i + level) % 64);
  return dac;
}

TEST(VideoRecorder, EncodesOnlyChangedPicturesAtTheirTimes) {
  if (!FfmpegAvailable()) GTEST_SKIP() << "no ffmpeg";
  TempDir dir;
  const std::string path = dir.Path("show.mp4");
  VideoRecorder recorder(Container::Mp4, VideoSize{});
  ASSERT_EQ(recorder.Open(Inspect(path)), 0);
  // 35 retraces: a new picture at 0 and 10, a palette change at 20, the same to the end.
  for (int n = 0; n < 35; ++n) {
    // Pictures change at retrace 0, at 10 (new indices) and at 20 (new DAC), giving three frames.
    // The repeats add none. That is why ffprobe counts 3 frames at 1600 by 1200 from a default
    // VideoSize.
    ASSERT_EQ(recorder.AddRetrace(Indices(n < 10 ? 0 : 1).data(), Dac(n < 20 ? 0 : 5).data()), 0);
  }
  ASSERT_EQ(recorder.Close(), 0);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"show.mp4"});
  EXPECT_EQ(Probe(path), "h264,1600,1200,3\n");
}

TEST(VideoRecorder, ContainersByName) {
  EXPECT_EQ(ContainerOf("a.mp4"), Container::Mp4);
  EXPECT_EQ(ContainerOf("d.M4V"), Container::Mp4);
  EXPECT_EQ(ContainerOf("c.mov"), Container::Mov);
  EXPECT_EQ(ContainerOf("dir/b.MKV"), Container::Mkv);
  EXPECT_EQ(ContainerOf("x.webm"), Container::Webm);
  EXPECT_EQ(ContainerOf("x.gif"), Container::Gif);
  // Names with an unknown extension, no extension, a trailing slash or a lone - give no container.
  for (const char* bad : {"a.avi", "b", "c.png", "d.mp4/", "-"}) {
    EXPECT_EQ(ContainerOf(bad), std::nullopt) << bad;
  }
}

TEST(VideoRecorder, ThePathReachesFfmpegOnlyAsAFile) {
  const std::vector<std::string> args =
      FfmpegArguments(Container::Mkv, VideoSize{}, "file:/t/-v.mkv");
  // The output path stays last and keeps its file: prefix, so a name such as -v.mkv can't be read
  // as an option.
  EXPECT_EQ(args.back(), "file:/t/-v.mkv");
  // A size that is no whole multiple: repeat pixels first, then one linear step.
  const std::vector<std::string> scaled = FfmpegArguments(Container::Mp4, {1280, 960}, "file:/t/x");
  // 1280 by 960 is no whole multiple of 320 by 200. Pixels are first repeated 4 by 4 to reach 1280
  // by 800, then one bilinear step reaches the full height.
  const auto filter = std::find(scaled.begin(), scaled.end(), "-filter:v") + 1;
  EXPECT_NE(filter->find("scale=1280:800:flags=neighbor"), std::string::npos) << *filter;
  EXPECT_NE(filter->find("scale=1280:960:flags=bilinear"), std::string::npos) << *filter;
}

// The value that follows the last occurrence of the flag; empty when there is none.
std::string ValueOf(const std::vector<std::string>& args, const std::string& flag) {
  const auto at = std::find(args.rbegin(), args.rend(), flag);
  // The reverse search finds the last flag, and at - 1 is the element after it in forward order. A
  // flag at the very end has no value.
  return at == args.rbegin() || at == args.rend() ? "" : *(at - 1);
}

TEST(VideoRecorder, EachContainerGetsItsOwnMuxerAndCodec) {
  struct Case {
    const char* file;
    const char* muxer;
    const char* codec;
  };
  const Case cases[] = {
      {"v.mp4", "mp4", "libx264"},      {"v.m4v", "mp4", "libx264"},
      {"v.mov", "mov", "libx264"},      {"v.mkv", "matroska", "libx264rgb"},
      {"v.webm", "webm", "libvpx-vp9"},
  };
  for (const Case& c : cases) {
    const std::optional<Container> container = ContainerOf(c.file);
    ASSERT_TRUE(container) << c.file;
    const std::vector<std::string> args = FfmpegArguments(*container, VideoSize{}, "pipe:1");
    // m4v shares mp4's muxer, and mkv alone gets libx264rgb. The last -f and -c:v are the ones
    // compared.
    EXPECT_EQ(ValueOf(args, "-f"), c.muxer) << "the muxer for " << c.file;
    EXPECT_EQ(ValueOf(args, "-c:v"), c.codec) << "the codec for " << c.file;
  }
}

TEST(VideoRecorder, FailuresLeaveNothing) {
  if (!FfmpegAvailable()) GTEST_SKIP() << "no ffmpeg";
  TempDir dir;
  {  // Abandoned midway: the destructor stops ffmpeg and removes its file.
    VideoRecorder recorder(Container::Mkv, VideoSize{});
    ASSERT_EQ(recorder.Open(Inspect(dir.Path("abandoned.mkv"))), 0);
    recorder.AddRetrace(Indices(0).data(), Dac(0).data());
  }
  {  // No folder to write in.
    VideoRecorder recorder(Container::Mp4, VideoSize{});
    EXPECT_EQ(recorder.Open(Inspect(dir.Path("missing/x.mp4"))), ENOENT);
  }
  // Neither the abandoned recording nor the failed Open may leave any file behind.
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(VideoRecorder, NoFfmpegMeansNoStart) {
  const char* saved = std::getenv("PATH");
  const std::string original = saved != nullptr ? saved : "";
  // With PATH pointing nowhere, ffmpeg can't be found, so Open must fail. PATH is put back before
  // the folder is checked.
  setenv("PATH", "/nonexistent", 1);
  TempDir dir;
  VideoRecorder recorder(Container::Mp4, VideoSize{});
  EXPECT_NE(recorder.Open(Inspect(dir.Path("x.mp4"))), 0);
  setenv("PATH", original.c_str(), 1);
  EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace
}  // namespace quillex::host
