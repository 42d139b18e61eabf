/*
 * Writes a run's trace as JSON Lines into a partial file beside the requested path, and only a
 * successful Close moves it into place. Frame, Crtc and Exit each build one event line and hand it
 * to Line, which records any failed write in failed_ instead of stopping. Close then commits or
 * deletes the partial file, and the destructor deletes any trace left open.
 */
#include "host/trace_writer.h"

#include "host/output_check.h"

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

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          static constexpr char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[byte >> 4];
          out += kHex[byte & 15];
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

TraceWriter::~TraceWriter() {
  Discard();
}

// Any trace still open is closed and its partial file deleted first, so a second Open never leaves
// an earlier file behind.
bool TraceWriter::Open(const std::string& path) {
  Discard();
  path_ = path;
  partial_ = PartialPath(path);
  file_ = std::fopen(partial_.c_str(), "w");
  failed_ = file_ == nullptr;
  return !failed_;
}

void TraceWriter::Frame(uint16_t tick, int16_t px, int16_t py, int16_t tx, int16_t ty,
                        const std::vector<std::string>& windows) {
  std::string line = "{\"event\":\"frame\",\"tick\":" + Number(tick) + ",\"pointer\":[" +
                     Number(px) + "," + Number(py) + "],\"target\":[" + Number(tx) + "," +
                     Number(ty) + "],\"windows\":[";
  for (size_t i = 0; i < windows.size(); ++i) {
    if (i > 0) line += ',';
    line += JsonString(windows[i]);
  }
  Line(line + "]}");
}

void TraceWriter::Crtc(uint16_t tick, uint8_t index, uint8_t value) {
  Line("{\"event\":\"crtc\",\"tick\":" + Number(tick) + ",\"index\":" + Number(index) +
       ",\"value\":" + Number(value) + "}");
}

void TraceWriter::Exit(uint16_t tick, int code, bool vectorsRestored, uint16_t pitReload,
                       const DosTime& dosTime) {
  Line("{\"event\":\"exit\",\"tick\":" + Number(tick) + ",\"code\":" + Number(code) +
       ",\"vectors_restored\":" + (vectorsRestored ? "true" : "false") +
       ",\"pit_reload\":" + Number(pitReload) + ",\"dos_time\":\"" + TimeText(dosTime) + "\"}");
}

// A failed write or a failed fclose deletes the partial file. Without an open file this returns
// false and touches nothing.
bool TraceWriter::Close() {
  if (file_ == nullptr) return false;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (failed_ || !closed) {
    std::remove(partial_.c_str());
    return false;
  }
  return CommitPartial(partial_, path_);
}

void TraceWriter::Line(const std::string& line) {
  if (file_ == nullptr) return;
  // With no open file the line is dropped silently. After a failure, later lines are still tried,
  // but failed_ stays set.
  if (std::fputs(line.c_str(), file_) == EOF || std::fputc('\n', file_) == EOF) failed_ = true;
}

// fclose's result is ignored because the partial file is deleted anyway. After Close, file_ is
// null, so the destructor leaves the committed trace alone.
void TraceWriter::Discard() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  file_ = nullptr;
  std::remove(partial_.c_str());
}

}  // namespace quillex::host
