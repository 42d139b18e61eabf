// The --trace writer: JSON Lines, one event a line, keys in a fixed order, no spaces.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "machine/platform.h"
#include "outputs/output_file.h"

namespace quillex::host {

class TraceWriter {
 public:
  TraceWriter() = default;
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;
  ~TraceWriter() = default;  // an unclosed trace is removed, never left half-written

  // Starts writing (a file under a temporary name, or a stream straight through): 0 or errno.
  int Open(const OutputTarget& target);
  // Once per pass of the frame loop; windows from the top of the list to the bottom.
  void Frame(uint16_t tick, int16_t px, int16_t py, int16_t tx, int16_t ty,
             const std::vector<std::string>& windows);
  // Every write to a CRT controller register.
  void Crtc(uint16_t tick, uint8_t index, uint8_t value);
  // Last: the exit code, whether both vectors were restored, the PIT reload left in force and
  // DOS's time of day.
  void Exit(uint16_t tick, int code, bool vectorsRestored, uint16_t pitReload,
            const DosTime& dosTime);
  // The errno of the first failed write, or 0. Once set, nothing more is written.
  int Error() const { return error_; }
  // Writes out what is buffered: the error so far.
  int Flush();
  // Flushes and renames into place: 0, or errno (and nothing left).
  int Close();

 private:
  void Line(const std::string& line);

  OutputFile file_;
  std::string buffer_;
  int error_ = 0;
  bool open_ = false;
};

}  // namespace quillex::host
