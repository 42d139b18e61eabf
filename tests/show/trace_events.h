// Reads a --trace file as the tests of the command line use it.
#pragma once
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace quillex::testing {

// One line of a --trace file.
struct TraceEvent {
  std::string event;  // frame, crtc, exit
  // Stays −1 when the line has no "tick" key.
  int tick = -1;
  int px = 0, py = 0, tx = 0, ty = 0;  // frame
  std::vector<std::string> windows;    // frame, top first
  int index = -1, value = -1;          // crtc
  // Both stay −1 when their keys are missing, because IntAfter returns −1 for a key it cannot
  // find.
  int code = -1, pitReload = -1;       // exit
  bool restored = false;               // exit
  std::string dosTime;                 // exit, HH:MM:SS.cc
};

namespace trace_detail {
// Searches for key from position from and converts the digits right after it with atoi. For
// example, key "tick": in `"tick":42,` gives 42. A missing key gives −1; text that is not a number
// gives 0.
inline int IntAfter(const std::string& line, const std::string& key, size_t from = 0) {
  const size_t at = line.find(key, from);
  return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + key.size());
}
inline std::string StringAfter(const std::string& line, const std::string& key) {
  const size_t at = line.find(key);
  if (at == std::string::npos) return {};
  const size_t start = at + key.size();
  // Takes the text up to the next quote. Without a closing quote, the npos length takes the rest
  // of the line.
  return line.substr(start, line.find('"', start) - start);
}
}  // namespace trace_detail

// Reads the fields the tests use; titles hold neither quotes nor escapes.
inline std::vector<TraceEvent> ParseTrace(const std::string& text) {
  using namespace trace_detail;
  std::vector<TraceEvent> events;
  std::istringstream lines(text);
  // Each line is one event. A line with no event key gives an empty event name and only tick is
  // read.
  for (std::string line; std::getline(lines, line);) {
    TraceEvent e;
    e.event = StringAfter(line, "{\"event\":\"");
    e.tick = IntAfter(line, "\"tick\":");
    if (e.event == "frame") {
      // `"pointer":[10,20]` gives 10 from after the bracket and 20 from after the first comma that
      // follows the bracket; the target pair is read the same way.
      const size_t p = line.find("\"pointer\":[");
      e.px = IntAfter(line, "[", p);
      e.py = IntAfter(line, ",", line.find('[', p));
      const size_t t = line.find("\"target\":[");
      e.tx = IntAfter(line, "[", t);
      e.ty = IntAfter(line, ",", line.find('[', t));
      // 11 is the length of `"windows":[`, so the list starts at its first element and runs to the
      // closing bracket.
      const size_t w = line.find("\"windows\":[") + 11;
      const std::string list = line.substr(w, line.find(']', w) - w);
      // Each pair of quotes holds one title, kept in list order, top window first.
      for (size_t q = list.find('"'); q != std::string::npos;) {
        const size_t end = list.find('"', q + 1);
        e.windows.push_back(list.substr(q + 1, end - q - 1));
        q = list.find('"', end + 1);
      }
    } else if (e.event == "crtc") {
      e.index = IntAfter(line, "\"index\":");
      e.value = IntAfter(line, "\"value\":");
    } else if (e.event == "exit") {
      e.code = IntAfter(line, "\"code\":");
      // Only the literal true counts; a missing key or false leaves restored false.
      e.restored = line.find("\"vectors_restored\":true") != std::string::npos;
      e.pitReload = IntAfter(line, "\"pit_reload\":");
      e.dosTime = StringAfter(line, "\"dos_time\":\"");
    }
    events.push_back(e);
  }
  return events;
}

}  // namespace quillex::testing
