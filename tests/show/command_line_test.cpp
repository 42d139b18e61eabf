// The whole show through the real program, headless on the virtual clock: its trace, its
// input script, its machine options and its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "trace_events.h"

namespace quillex::testing {
namespace {

const std::vector<std::string> Headless = {"--headless", "--time", "12:00:00.00"};

// A run and the trace it wrote.
struct RunResult : ChildRun {
  std::string trace{};
};

// The trace of the show at noon, run once per test program.
const RunResult& Baseline() {
  static const RunResult result = [] {
    TempDir dir;
    std::vector<std::string> args = Headless;
    args.insert(args.end(), {"--trace", dir.Path("t.jsonl")});
    RunResult run{RunQuillex(args)};
    run.trace = ReadFile(dir.Path("t.jsonl"));
    return run;
  }();
  return result;
}

// Runs the show at noon with more arguments, tracing it.
RunResult RunWithTrace(const std::vector<std::string>& more) {
  TempDir dir;
  std::vector<std::string> args = Headless;
  args.insert(args.end(), more.begin(), more.end());
  args.insert(args.end(), {"--trace", dir.Path("t.jsonl")});
  RunResult run{RunQuillex(args)};
  run.trace = ReadFile(dir.Path("t.jsonl"));
  return run;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<TraceEvent> Frames(const std::vector<TraceEvent>& events) {
  std::vector<TraceEvent> frames;
  for (const TraceEvent& e : events) {
    if (e.event == "frame") frames.push_back(e);
  }
  return frames;
}

// After the last frame: 29 values of register 9, one tick apart, then the exit.
void ExpectCollapseThenExit(const std::vector<TraceEvent>& events, int lastFrameTick) {
  size_t i = 0;
  while (i < events.size() && events[i].event == "frame") ++i;
  ASSERT_EQ(events.size(), i + 29 + 1);
  for (int v = 2; v <= 30; ++v, ++i) {
    EXPECT_EQ(events[i].event, "crtc");
    EXPECT_EQ(events[i].index, 9);
    EXPECT_EQ(events[i].value, v);
    EXPECT_EQ(events[i].tick, lastFrameTick + v - 1) << "value " << v;
  }
  const TraceEvent& exit = events[i];
  EXPECT_EQ(exit.event, "exit");
  EXPECT_EQ(exit.code, 0);
  EXPECT_TRUE(exit.restored);
  EXPECT_EQ(exit.pitReload, 0);
  // The fade after the collapse: 64 retraces, about 16 ticks.
  EXPECT_GE(exit.tick, lastFrameTick + 30 + 15);
  EXPECT_LE(exit.tick, lastFrameTick + 30 + 18);
}

TEST(WholeShow, FrameEveryTickThenCollapseThenExit) {
  const RunResult& run = Baseline();
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(run.err.empty()) << run.err;
  EXPECT_TRUE(run.out.empty()) << run.out;
  const std::vector<TraceEvent> events = ParseTrace(run.trace);
  std::vector<int> ticks;
  for (const TraceEvent& e : Frames(events)) ticks.push_back(e.tick);
  // Tick 75 twice: the wait of the first pass ends at once, LastTick being the opening's.
  std::vector<int> expected = {75};
  for (int t = 75; t <= 1450; ++t) expected.push_back(t);
  EXPECT_EQ(ticks, expected);
  ExpectCollapseThenExit(events, 1450);
  // Count 786521 (12:00:00.05) plus the run's 1506 ticks: 788027 * 327680 / 59659 hundredths.
  EXPECT_EQ(events.back().dosTime, "12:01:22.77");
}

TEST(WholeShow, SameStartTimeSameTraceAnotherTimeAnotherShow) {
  const RunResult again = RunWithTrace({});
  EXPECT_EQ(again.code, 0);
  EXPECT_EQ(again.trace, Baseline().trace);

  TempDir dir;
  const ChildRun later =
      RunQuillex({"--headless", "--time", "12:00:01.00", "--trace", dir.Path("t.jsonl")});
  EXPECT_EQ(later.code, 0);
  EXPECT_NE(ReadFile(dir.Path("t.jsonl")), Baseline().trace) << "the seed is the time of day";
}

TEST(WholeShow, PointerMovesAtMost3AcrossAnd2DownPerTick) {
  const std::vector<TraceEvent> frames = Frames(ParseTrace(Baseline().trace));
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames[0].px, 8);
  EXPECT_EQ(frames[0].py, 8);
  for (size_t i = 1; i < frames.size(); ++i) {
    const int ticks = frames[i].tick - frames[i - 1].tick;
    EXPECT_LE(std::abs(frames[i].px - frames[i - 1].px), 3 * ticks) << "tick " << frames[i].tick;
    EXPECT_LE(std::abs(frames[i].py - frames[i - 1].py), 2 * ticks) << "tick " << frames[i].tick;
    // Every target keeps the 9 x 13 pointer on the screen.
    EXPECT_GE(frames[i].tx, 0);
    EXPECT_LE(frames[i].tx, 320 - 9);
    EXPECT_GE(frames[i].ty, 0);
    EXPECT_LE(frames[i].ty, 200 - 13);
  }
}

struct Placement {
  const char* title;
  int x, y;
  int opensAfter;   // opens in the frame of the next tick
  int closesAfter;  // the earliest tick after which it may close
};

constexpr Placement Timeline[] = {
    {"Clock", 200, 30, 74, 1380},  // opens in the first frame
    {"Cooking in Progress ...", 40, 15, 100, 1320},
    {"Expected Result", 48, 30, 140, 520},
    {"Skeleton", 160, 100, 180, 480},
    {"Current State", 176, 114, 220, 440},
    {"Suggested Serving", 192, 128, 260, 400},
    {"Greetings", 158, 109, 560, 880},
    {"Credits", 4, 3, 920, 1220},
};

TEST(WholeShow, WindowsOpenOnTimeAndCloseOnlyUnderThePointer) {
  const std::vector<TraceEvent> frames = Frames(ParseTrace(Baseline().trace));
  ASSERT_FALSE(frames.empty());
  std::set<std::string> closed;
  int closings = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    const TraceEvent& f = frames[i];
    const std::vector<std::string> none;
    const std::vector<std::string>& before = i == 0 ? none : frames[i - 1].windows;
    auto has = [](const std::vector<std::string>& list, const std::string& title) {
      return std::find(list.begin(), list.end(), title) != list.end();
    };
    if (has(f.windows, "Clock")) {
      EXPECT_EQ(f.windows[0], "Clock") << "tick " << f.tick << ": the Clock stays on top";
    }
    for (const Placement& w : Timeline) {
      const bool now = has(f.windows, w.title), was = has(before, w.title);
      if (now && !was) {
        EXPECT_EQ(f.tick, w.opensAfter + 1) << w.title << " opened late or early";
        EXPECT_FALSE(closed.count(w.title)) << w.title << " opened again";
        if (std::string(w.title) != "Clock" && has(f.windows, "Clock")) {
          EXPECT_EQ(f.windows[1], w.title) << "inserted directly below the Clock";
        }
      }
      if (was && !now) {
        ++closings;
        closed.insert(w.title);
        EXPECT_GT(f.tick, w.closesAfter) << w.title << " closed before its time";
        EXPECT_GE(f.px, w.x + 3) << w.title << " at tick " << f.tick;
        EXPECT_LE(f.px, w.x + 10) << w.title << " at tick " << f.tick;
        EXPECT_GE(f.py, w.y + 3) << w.title << " at tick " << f.tick;
        EXPECT_LE(f.py, w.y + 10) << w.title << " at tick " << f.tick;
      }
    }
    for (const std::string& title : f.windows) {
      EXPECT_TRUE(std::any_of(std::begin(Timeline), std::end(Timeline), [&](const Placement& w) {
        return title == w.title;
      })) << title;
    }
  }
  EXPECT_GE(closings, 4) << "the pointer reaches at least the early close boxes";
}

// A test's name from its command line: "--cpu 286 --display ega" is Cpu286_DisplayEga.
std::string ArgsName(const ::testing::TestParamInfo<std::vector<std::string>>& info) {
  std::string name;
  for (const std::string& arg : info.param) {
    if (arg == "--headless") continue;
    const bool option = arg.rfind("--", 0) == 0;
    if (option && !name.empty()) name += '_';
    bool wordStart = true;
    for (const char c : option ? arg.substr(2) : arg) {
      if (c == ',') name += '_';
      if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
        wordStart = true;
        continue;
      }
      name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      wordStart = false;
    }
  }
  return name;
}

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return ArgsName({info.param.args, info.index});
}

struct InputCase {
  std::vector<std::string> args;
  int lastFrameTick;  // 0: the show runs exactly as without the input
};

class ScriptedInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(ScriptedInput, EndsTheShowOnlyWhenTheQuitTestSeesIt) {
  const RunResult run = RunWithTrace(GetParam().args);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(run.out.empty()) << run.out;
  const int last = GetParam().lastFrameTick;
  if (last == 0) {
    EXPECT_EQ(run.trace, Baseline().trace);
    return;
  }
  const std::vector<TraceEvent> events = ParseTrace(run.trace);
  const std::vector<TraceEvent> frames = Frames(events);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back().tick, last);
  // Up to its last frame the show is the show without input.
  const std::vector<std::string> lines = Lines(run.trace), baseline = Lines(Baseline().trace);
  ASSERT_LE(frames.size(), baseline.size());
  for (size_t i = 0; i < frames.size(); ++i) ASSERT_EQ(lines[i], baseline[i]) << "line " << i;
  ExpectCollapseThenExit(events, last);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptedInput,
    ::testing::Values(
        // Delivered right after the tick that brings Ticks to 400: the pass of 399 sees it.
        InputCase{{"--input", "400:key=01"}, 399},
        // Ticks of the show, not of the opening (which counts past 75 before the loop).
        InputCase{{"--input", "80:key=01"}, 79},
        // Released in the same tick, or followed by another key: not seen.
        InputCase{{"--input", "400:key=01,400:key=81"}, 0},
        InputCase{{"--input", "400:key=01,400:key=1e"}, 0},
        // Held for a while: seen once.
        InputCase{{"--input", "400:key=01,401:key=01,420:key=81"}, 399},
        InputCase{{"--mouse", "--input", "500:rdown"}, 499},
        InputCase{{"--mouse", "--input", "500:rdown,500:rup"}, 0},
        // Without a driver the button is never asked.
        InputCase{{"--input", "500:rdown"}, 0}, InputCase{{"--mouse"}, 0}),
    CaseName<InputCase>);

struct RefusalCase {
  std::vector<std::string> args;
  int code;
  std::string out;       // exactly
  std::string errNames;  // the first line of standard error names this; empty: no error
};

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, ExitCodeAndExactlyTheMessage) {
  const RefusalCase& c = GetParam();
  const ChildRun run = RunQuillex(c.args);
  EXPECT_EQ(run.code, c.code);
  EXPECT_EQ(run.out, c.out);
  if (c.errNames.empty()) {
    EXPECT_TRUE(run.err.empty()) << run.err;
  } else {
    const std::string first = run.err.substr(0, run.err.find('\n'));
    EXPECT_NE(first.find(c.errNames), std::string::npos) << run.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Machines, Refusals,
    ::testing::Values(
        // No output asked: the run says it wrote nothing, and the show prints its refusal.
        RefusalCase{{"--headless", "--cpu", "286"},
                    0,
                    "At least an 80386 CPU is required\r\n",
                    "nothing to write"},
        RefusalCase{{"--headless", "--display", "ega"},
                    0,
                    "At least a VGA adapter is required\r\n",
                    "nothing to write"},
        RefusalCase{{"--headless", "--cpu", "286", "--display", "ega"},
                    0,
                    "At least an 80386 CPU is required\r\n",
                    "nothing to write"},
        RefusalCase{{"--headless", "--bogus"}, 2, "", "--bogus"},
        RefusalCase{{"--headless", "--time", "25:00:00.00"}, 2, "", "--time"},
        RefusalCase{{"--headless", "--input", "400:key=zz"}, 2, "", "--input"},
        RefusalCase{{"--headless", "--trace", "/proc/nope/t.jsonl"}, 1, "", "/proc/nope"}),
    CaseName<RefusalCase>);

TEST(FailedCheck, TraceShowsNothingButAnExitWithTheMachineAsFound) {
  const RunResult run = RunWithTrace({"--cpu", "286"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, "At least an 80386 CPU is required\r\n");
  const std::vector<TraceEvent> events = ParseTrace(run.trace);
  ASSERT_EQ(events.size(), 1u) << run.trace;
  EXPECT_EQ(events[0].event, "exit");
  EXPECT_EQ(events[0].code, 0);
  EXPECT_TRUE(events[0].restored);
  EXPECT_EQ(events[0].pitReload, 0);
}

TEST(UnwritableTrace, RefusedBeforeTheShowWithNothingLeftBehind) {
  TempDir dir;
  const ChildRun run =
      RunQuillex({"--headless", "--time", "12:00:00.00", "--trace", dir.Path("no/such/t.jsonl")});
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(run.out.empty());
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_TRUE(dir.Empty());
}

}  // namespace
}  // namespace quillex::testing
