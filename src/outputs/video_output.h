// A --record file: the picture of every vertical retrace goes in, a finished file comes out.
// The GIF writer and the ffmpeg recorder are the two kinds; a run holds one without knowing which.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "outputs/output_file.h"

namespace quillex::host {

enum class Container { Mp4, Mov, Mkv, Webm, Gif };

// By the file name's extension (any case); none for anything else.
std::optional<Container> ContainerOf(const std::string& path);
// ".mp4, .m4v, .mov, .mkv, .webm or .gif"
const char* ContainerList();
// Containers that can be written without seeking, so to a pipe or a device.
bool Streamable(Container container);
// Whether the container is made by the ffmpeg program.
bool NeedsFfmpeg(Container container);

struct VideoSize {
  int width = 1600, height = 1200;  // 5 x 6 video pixels a picture pixel, 4:3
};

// Why a video output failed, as the run should end.
struct VideoFailure {
  bool readerGone;     // the stream's reader went away: end quietly, as a filter does
  std::string reason;  // otherwise: one line, the system's reason where there is one
};

class VideoOutput {
 public:
  VideoOutput() = default;
  VideoOutput(const VideoOutput&) = delete;
  VideoOutput& operator=(const VideoOutput&) = delete;
  virtual ~VideoOutput() = default;  // an unfinished recording leaves nothing

  // Starts writing the target: 0 or errno.
  virtual int Open(const OutputTarget& target) = 0;
  // One retrace (70 a second): 320 x 400 palette indices, rows as scanned out, and the 6-bit
  // DAC. 0 or errno.
  virtual int AddRetrace(const uint8_t* indices, const uint8_t* dac6) = 0;
  // Ends the recording: 0 or errno (and nothing left).
  virtual int Finish() = 0;
  // What the error a call returned means for the run.
  virtual VideoFailure Explain(int error);

  // Renames the finished file into place: 0 or errno.
  int Commit() { return file_.Commit(); }
  int Close() {
    const int error = Finish();
    return error != 0 ? error : Commit();
  }

 protected:
  OutputFile file_;
};

// The writer for a container at a size (a .gif's size already settled by the caller).
std::unique_ptr<VideoOutput> MakeVideoOutput(Container container, VideoSize size);

}  // namespace quillex::host
