// The --record writer for .mp4, .m4v, .mov, .mkv and .webm: retraces piped to the ffmpeg program,
// which encodes only the pictures that changed, each at its own time.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "outputs/video_output.h"

namespace quillex::host {

// The ffmpeg arguments for one recording (the input is pal8 320 x 400 at 70 a second on stdin).
std::vector<std::string> FfmpegArguments(Container container, VideoSize size,
                                         const std::string& file);

class VideoRecorder : public VideoOutput {
 public:
  VideoRecorder(Container container, VideoSize size) : container_(container), size_(size) {}
  ~VideoRecorder() override;  // an unfinished recording is stopped and its file removed

  // Starts ffmpeg, in its own process group, writing the target: 0 or errno.
  int Open(const OutputTarget& target) override;
  // 0 or errno (EPIPE: the encoder ended).
  int AddRetrace(const uint8_t* indices, const uint8_t* dac6) override;
  // Ends the input and waits for ffmpeg: 0 or errno (EIO: ffmpeg failed).
  int Finish() override;
  // The system's reason the encoder met (as strerror gives it), or a line saying it failed.
  VideoFailure Explain(int error) override;

 private:
  void Stop();
  int Wait();
  std::string EncoderLog() const;
  std::string EncoderReason(const std::string& log) const;

  Container container_;
  VideoSize size_;
  bool streaming_ = false;  // ffmpeg writes a stream we were given, not a file of ours
  pid_t child_ = -1;
  int pipe_ = -1;
  int log_ = -1;  // ffmpeg's standard error, kept from the user
  int status_ = 0;
  long frames_ = 0;
  std::vector<uint8_t> packet_;
};

}  // namespace quillex::host
