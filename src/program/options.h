// The command line of the host: what main() reads before anything else happens.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillex::host {

// One scripted input event, delivered right after the timer interrupt that brings Ticks to tick.
struct ScriptedInput {
  uint16_t tick;
  enum class Kind { Key, RightDown, RightUp } kind;
  uint8_t key;  // the keyboard byte for Kind::Key, 0 otherwise
};

struct StartTime {
  uint8_t hour, minute, second, hundredths;
};

struct Options {
  bool headless = false;
  std::optional<StartTime> time;  // none: the host's local time
  std::string framesDir, recordFile, traceFile;
  std::vector<ScriptedInput> input;  // sorted by tick; same-tick events keep their order
  bool mouse = false;
  bool cpu286 = false;
  bool displayEga = false;
  int scale = 0;  // 0: the window picks its own size
  bool fullscreen = false;
  std::string screenshotsDir;  // empty: the user's pictures folder
  bool nearestFilter = false;  // plain nearest neighbour instead of the sharp scaling
  bool help = false;
  bool version = false;
  int videoWidth = 0, videoHeight = 0;  // --video-size; 0: the recording's default
};

struct ParseResult {
  Options options;
  std::string error;  // empty on success; else one line naming the option and what was wrong
};

// argv[0] is the program name and is skipped. --help and --version end parsing where they stand.
ParseResult ParseCommandLine(int argc, const char* const* argv);

// The --input script alone: comma-separated TICK:ACTION. Empty error on success.
ParseResult ParseInputScript(const std::string& script);

// What a valid command line will not do although it may seem to (right-button input without a
// mouse driver, a headless run that writes nothing): one line each, for standard error.
std::vector<std::string> CommandLineNotes(const Options& options);

// For --help (ends in a newline).
std::string UsageText();
// "Try 'quillex --help' for more information."
std::string UsageHint();

}  // namespace quillex::host
