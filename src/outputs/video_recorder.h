// The --record writer for .mp4, .m4v, .mov, .mkv and .webm: retraces piped to the ffmpeg program,
// which encodes only the pictures that changed, each at its own time.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "outputs/output_file.h"

namespace quillex::host {

enum class Container { Mp4, Mov, Mkv, Webm, Gif };

// By the file name's extension (any case); none for anything else.
std::optional<Container> ContainerOf(const std::string& path);
// ".mp4, .m4v, .mov, .mkv, .webm or .gif"
const char* ContainerList();
// Containers that can be written without seeking, so to a pipe or a device.
bool Streamable(Container container);

struct VideoSize {
  int width = 1600, height = 1200;  // 5 x 6 video pixels a picture pixel, 4:3
};

// The ffmpeg arguments for one recording (the input is pal8 320 x 400 at 70 a second on stdin).
std::vector<std::string> FfmpegArguments(Container container, VideoSize size,
                                         const std::string& file);

class VideoRecorder {
 public:
  VideoRecorder() = default;
  VideoRecorder(const VideoRecorder&) = delete;
  VideoRecorder& operator=(const VideoRecorder&) = delete;
  ~VideoRecorder();  // an unclosed recording is stopped and its file removed

  // Starts ffmpeg, in its own process group, writing the target: 0 or errno.
  int Open(const OutputTarget& target, Container container, VideoSize size);
  // One retrace: 320 x 400 indices and the 6-bit DAC. 0 or errno (EPIPE: the encoder ended).
  int AddRetrace(const uint8_t* indices, const uint8_t* dac6);
  // Ends the input and waits for ffmpeg: 0 or errno (and nothing left).
  int Finish();
  // Renames the finished file into place: 0 or errno.
  int Commit() { return file_.Commit(); }
  int Close() {
    const int error = Finish();
    return error != 0 ? error : Commit();
  }
  // After a failure: the system's reason the encoder met (as strerror gives it), or a line
  // saying it failed.
  std::string FailureReason() const;

 private:
  void Stop();
  int Wait();

  OutputFile file_;
  pid_t child_ = -1;
  int pipe_ = -1;
  int log_ = -1;  // ffmpeg's standard error, kept from the user
  int status_ = 0;
  long frames_ = 0;
  std::vector<uint8_t> packet_;
};

}  // namespace quillex::host
