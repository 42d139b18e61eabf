// The --frames folder: this run's frames are written into a private folder inside it and moved
// into place only when the run succeeds, replacing the frame files of an earlier run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quillex::host {

// True for a frame file's name: tick-NNNNN.png, five digits.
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
  // 0, or the errno of the failed write.
  int Write(uint16_t tick, const uint8_t* pixels, const uint8_t* dac6);
  // Removes the frame files of earlier runs and moves this run's in: 0 or errno.
  int Commit();

 private:
  void Discard();

  std::string dir_, work_;
  std::vector<std::string> written_;
  int lock_ = -1;
};

}  // namespace quillex::host
