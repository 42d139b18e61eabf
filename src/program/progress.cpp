/*
 * Keeps one self-overwriting status line on standard error during a long run. The constructor
 * records whether standard error is a terminal and when the run started. Update rewrites the line
 * no more than every 200 ms, and only after the first second. Clear, which the destructor also
 * calls, erases the line only if one was written.
 */
#include "program/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace quillex::host {

Progress::Progress(std::string what)
    : what_(std::move(what)),
      terminal_(isatty(STDERR_FILENO) != 0),
      start_(Clock::now()),
      last_(start_) {}

void Progress::Update(int tick, long retraces) {
  if (!terminal_) return;
  const Clock::time_point now = Clock::now();
  if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(200)) {
    return;
  }
  last_ = now;
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  // The whole show is about 5,800 retraces; an early end only makes the estimate generous.
  const double done = std::clamp(static_cast<double>(retraces) / kRetraces, 0.001, 0.99);
  const std::string where =
      tick > 0 ? "tick " + std::to_string(tick) + " of " + std::to_string(kLastTick) : "opening";
  char line[512];
  std::snprintf(line, sizeof line,
                "\rquillex: writing %s: %s, %d%%, %.0f s, about %.0f s left\x1b[K", what_.c_str(),
                where.c_str(), static_cast<int>(done * 100), elapsed, elapsed * (1 - done) / done);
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
