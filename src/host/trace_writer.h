// The --trace writer: JSON Lines, one event a line, keys in a fixed order, no spaces.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "machine/platform.h"

namespace quillex::host {

class TraceWriter {
 public:
  TraceWriter() = default;
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;
  ~TraceWriter();  // an unclosed trace is removed, never left half-written

  // Starts writing to the partial name of path. False when it cannot be created.
  bool Open(const std::string& path);
  // Once per pass of the frame loop; windows from the top of the list to the bottom.
  void Frame(uint16_t tick, int16_t px, int16_t py, int16_t tx, int16_t ty,
             const std::vector<std::string>& windows);
  // Every write to a CRT controller register.
  void Crtc(uint16_t tick, uint8_t index, uint8_t value);
  // Last: the exit code, whether both vectors were restored, the PIT reload left in force and
  // DOS's time of day.
  void Exit(uint16_t tick, int code, bool vectorsRestored, uint16_t pitReload,
            const DosTime& dosTime);
  // Flushes and renames into place. False (and nothing left) when any write failed.
  bool Close();

 private:
  void Line(const std::string& line);
  void Discard();

  std::FILE* file_ = nullptr;
  std::string path_, partial_;
  bool failed_ = false;
};

// A JSON string literal, quotes included.
std::string JsonString(const std::string& text);

}  // namespace quillex::host
