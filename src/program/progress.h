// One updating line on a terminal's standard error while a long headless run works.
#pragma once
#include <chrono>
#include <string>

namespace quillex::host {

class Progress {
 public:
  // Silent unless standard error is a terminal.
  explicit Progress(std::string what);
  ~Progress() { Clear(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // The show's tick so far (0 before the frame loop) and the retraces passed; the line appears
  // once the run has taken about a second.
  void Update(int tick, long retraces);
  void Clear();

  static constexpr int kLastTick = 1450;
  static constexpr long kRetraces = 5800;

 private:
  using Clock = std::chrono::steady_clock;
  std::string what_;
  bool terminal_;
  bool shown_ = false;
  Clock::time_point start_, last_;
};

}  // namespace quillex::host
