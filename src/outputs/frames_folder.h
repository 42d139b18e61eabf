// The --frames folder: this run's frames are written into a private folder inside it and moved
// into place only when the run succeeds, replacing the frame files of an earlier run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quillex::host {

// Pictures outside the frame loop are named by the retrace at which each first showed,
// counted from 0 at power-on (retrace R begins (17025 R + 16949) / 1193182 s after it):
// opening-RRRRR.png for the title card, its fades and the switch to the desktop, and
// ending-RRRRR.png for the collapse and the fade.
std::string OpeningFrameName(long retrace);
std::string EndingFrameName(long retrace);

// True for a frame file's name: tick-NNNNN.png, opening-RRRRR.png or ending-RRRRR.png, five
// digits each.
bool IsFrameFileName(const std::string& name);

class FramesFolder {
 public:
  FramesFolder() = default;
  FramesFolder(const FramesFolder&) = delete;
  FramesFolder& operator=(const FramesFolder&) = delete;
  ~FramesFolder();  // an uncommitted run's frames are removed

  // Creates the folder (and missing parents), locks it against other runs and opens the private
  // folder. Empty on success, otherwise the reason.
  std::string Prepare(const std::string& dir);
  // A pass's frame, tick-NNNNN.png: 0, or the errno of the failed write.
  int Write(uint16_t tick, const uint8_t* pixels, const uint8_t* dac6);
  // A picture under its own name (one of the names above): 0 or errno.
  int WriteNamed(const std::string& name, const uint8_t* pixels, const uint8_t* dac6);
  // Removes the frame files of earlier runs and moves this run's in: 0 or errno.
  int Commit();

 private:
  void Discard();

  std::string dir_, work_;
  std::vector<std::string> written_;
  int lock_ = -1;
};

}  // namespace quillex::host
