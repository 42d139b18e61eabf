/*
 * Shows a one-line progress report on stderr, only when stderr is a terminal. Update redraws it at
 * most every 200 ms, and only after the first second; Clear erases it if it was shown.
 */
#include "host/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace quillex::host {

Progress::Progress(std::string what)
    : what_(std::move(what)),
      terminal_(isatty(STDERR_FILENO) != 0),
      start_(Clock::now()),
      last_(start_) {}

void Progress::Update(int tick) {
  if (!terminal_) return;
  const Clock::time_point now = Clock::now();
  if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(200)) {
    return;
  }
  last_ = now;
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  const int done = std::clamp(tick, 0, kLastTick);
  char line[256];
  if (done > 75) {
    // Seconds per tick since tick 75, times the ticks left: 20 s at tick 175 gives about 0.2 s per
    // remaining tick.
    const double left = elapsed * (kLastTick - done) / (done - 75 + 1);
    std::snprintf(line, sizeof line,
                  "\rquillex: writing %s: tick %d of %d, %.0f s, about %.0f s left\x1b[K",
                  what_.c_str(), done, kLastTick, elapsed, left);
  } else {
    std::snprintf(line, sizeof line, "\rquillex: writing %s: starting, %.0f s\x1b[K", what_.c_str(),
                  elapsed);
  }
  std::fputs(line, stderr);
  std::fflush(stderr);
  shown_ = true;
}

void Progress::Clear() {
  if (!shown_) return;
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}

}  // namespace quillex::host
