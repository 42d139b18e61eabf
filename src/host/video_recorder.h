// The --record writer: raw frames piped to the ffmpeg program, one per vertical retrace.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace quillex::host {

class VideoRecorder {
 public:
  VideoRecorder() = default;
  VideoRecorder(const VideoRecorder&) = delete;
  VideoRecorder& operator=(const VideoRecorder&) = delete;
  ~VideoRecorder();  // an unclosed recording is abandoned and its partial file removed

  // Empty when the file name's extension names a container for H.264 (mp4, m4v, mov, mkv);
  // otherwise one line saying why. (WebM's encoders cannot keep up with a whole show.)
  static std::string CheckPath(const std::string& path);
  // Starts ffmpeg writing to the partial name of path. False when it cannot be started.
  bool Open(const std::string& path);
  // One 320 x 400 RGB24 frame (ScanOut's output), at 70 frames per second.
  void AddFrame(const uint8_t* rgb320x400);
  // Waits for ffmpeg and renames into place (one black frame when none was added). False (and
  // nothing left) on any failure.
  bool Close();

 private:
  void Abandon();

  pid_t child_ = -1;
  int pipe_ = -1;
  std::string path_, partial_;
  bool failed_ = false;
  long frames_ = 0;
};

}  // namespace quillex::host
