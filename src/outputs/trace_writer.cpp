/*
 * Writes trace events as JSON lines, each built by string concatenation. Lines collect in a
 * buffer, and Flush writes that buffer to the OutputFile once it reaches 65536 bytes and again at
 * Close. error_ keeps the first failure. After that, Line drops every line and Close discards the
 * file instead of committing it. Events sent before Open succeeds, or after Close, are dropped.
 */
#include "outputs/trace_writer.h"

#include <cerrno>
#include <cstdio>

#include "outputs/quote.h"

namespace quillex::host {
namespace {

std::string Number(long value) {
  return std::to_string(value);
}

// HH:MM:SS.cc
std::string TimeText(const DosTime& time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u.%02u", unsigned{time.hour},
                unsigned{time.minute}, unsigned{time.second}, unsigned{time.hundredths});
  return text;
}

}  // namespace

int TraceWriter::Open(const OutputTarget& target) {
  // Reopening starts with an empty buffer, and open_ is set only when the file opened.
  buffer_.clear();
  error_ = file_.Open(target);
  open_ = error_ == 0;
  return error_;
}

void TraceWriter::Frame(uint16_t tick, int16_t px, int16_t py, int16_t tx, int16_t ty,
                        const std::vector<std::string>& windows) {
  // With tick 5 and pointer (10, -2), the line begins {"event":"frame","tick":5,"pointer":[10,-2].
  std::string line = "{\"event\":\"frame\",\"tick\":" + Number(tick) + ",\"pointer\":[" +
                     Number(px) + "," + Number(py) + "],\"target\":[" + Number(tx) + "," +
                     Number(ty) + "],\"windows\":[";
  for (size_t i = 0; i < windows.size(); ++i) {
    if (i > 0) line += ',';
    // JsonString quotes each window name and escapes its control characters.
    line += JsonString(windows[i]);
  }
  Line(line + "]}");
}

void TraceWriter::Crtc(uint16_t tick, uint8_t index, uint8_t value) {
  // The uint8_t values go through Number(long), so they print as numbers rather than characters.
  Line("{\"event\":\"crtc\",\"tick\":" + Number(tick) + ",\"index\":" + Number(index) +
       ",\"value\":" + Number(value) + "}");
}

void TraceWriter::Exit(uint16_t tick, int code, bool vectorsRestored, uint16_t pitReload,
                       const DosTime& dosTime) {
  Line("{\"event\":\"exit\",\"tick\":" + Number(tick) + ",\"code\":" + Number(code) +
       ",\"vectors_restored\":" + (vectorsRestored ? "true" : "false") +
       ",\"pit_reload\":" + Number(pitReload) + ",\"dos_time\":\"" + TimeText(dosTime) + "\"}");
}

int TraceWriter::Close() {
  // Closing twice, or without a successful Open, returns the open error or EBADF.
  if (!open_) return error_ != 0 ? error_ : EBADF;
  Flush();
  open_ = false;
  if (error_ != 0) {
    file_.Discard();
    return error_;
  }
  error_ = file_.Commit();
  return error_;
}

void TraceWriter::Line(const std::string& line) {
  if (!open_ || error_ != 0) return;
  buffer_ += line;
  buffer_ += '\n';
  // A flush at 65536 buffered bytes keeps the memory bounded.
  if (buffer_.size() >= 1 << 16) Flush();
}

int TraceWriter::Flush() {
  if (error_ == 0 && !buffer_.empty())
    error_ = WriteAll(file_.fd(), buffer_.data(), buffer_.size());
  buffer_.clear();
  return error_;
}

}  // namespace quillex::host
