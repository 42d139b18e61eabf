/*
 * Tests ParseCommandLine, ParseInputScript, UsageText and CommandLineNotes. Parse builds an argv
 * from a space-separated line, with the program name as argv[0], and passes it to
 * ParseCommandLine. Refusals are checked by a substring of ParseResult.error, and each message
 * must be a single line. Accepted lines are checked field by field in ParseResult.options.
 * CommandLineNotes covers lines that are valid but produce nothing, or that use the right button
 * without a mouse. The usage text is checked for every option name and window key, and for lines
 * that fit 79 columns.
 */
#include "program/options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace quillex::host {
namespace {

// Splits on any whitespace, so no word can contain a space or newline. An empty line yields only
// the program name.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> words{"quillex"};
  std::istringstream stream(line);
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// argv holds pointers into words, which stays alive until ParseCommandLine returns.
ParseResult Parse(const std::string& line) {
  const std::vector<std::string> words = Split(line);
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Only part of the message is matched, so its wording can grow without breaking the test.
struct ErrorCase {
  const char* line;
  const char* error;  // a substring of the one-line message
};

// Each refusal must name the option it blames. This includes options that are well formed on their
// own but do not fit together, such as --headless with window-only options, or capture options
// without --headless.
TEST(CommandLine, RefusesMistakesNamingTheOption) {
  const ErrorCase cases[] = {
      {"--bogus", "unknown option '--bogus'"},
      {"stray", "unexpected argument 'stray'"},
      {"-x", "unexpected argument '-x'"},
      {"--filter smooth", "--filter: must be sharp or nearest"},
      {"--screenshots=", "--screenshots: needs a non-empty path"},
      {"--headless --screenshots shots", "--screenshots: not with --headless"},
      {"--headless --filter nearest", "--filter: not with --headless"},
      {"--headless --time", "--time: missing value"},
      {"--time 24:00:00.00", "--time: hour"},
      {"--time 12:60:00.00", "--time: minute"},
      {"--time 12:00:60.00", "--time: second"},
      {"--time 12:00:00.1x", "--time: hundredths"},
      {"--time 1:00:00.00", "--time: expects HH:MM:SS.cc"},
      {"--time 12-00-00.00", "--time: expects HH:MM:SS.cc"},
      {"--time=", "--time: expects"},
      {"--cpu 486", "--cpu: must be 286 or 386"},
      {"--display cga", "--display: must be ega or vga"},
      {"--scale 0", "--scale: must be a whole number 1..16"},
      {"--scale 17", "--scale: must be"},
      {"--scale -2", "--scale: must be"},
      {"--scale 2x", "--scale: must be"},
      {"--headless=1", "--headless: takes no value"},
      {"--cpu 286 --cpu 386", "--cpu: given twice"},
      {"--frames out", "--frames: needs --headless"},
      {"--record a.mp4", "--record: needs --headless"},
      {"--trace t.jsonl", "--trace: needs --headless"},
      {"--input 1:rup", "--input: needs --headless"},
      {"--mouse", "--mouse: needs --headless"},
      {"--headless --scale 2", "--scale: not with --headless"},
      {"--headless --fullscreen", "--fullscreen: not with --headless"},
      {"--headless --frames=", "--frames: needs a non-empty path"},
      {"--headless --input 5", "--input: '5' is not TICK:ACTION"},
      {"--headless --record out.avi", "--record: 'out.avi': the name must end in .mp4"},
      {"--headless --record dir/.mp4", "--record: 'dir/.mp4': needs a name before the extension"},
      {"--headless --record -", "--record: '-': a video is not written to standard output"},
      {"--headless --record v.mp4 --video-size 1601x1200", "--video-size: '1601x1200' must be"},
      {"--headless --record v.mp4 --video-size 640", "--video-size: '640' must be"},
      {"--headless --record v.gif --video-size 1000x750", "--video-size: a .gif takes a width"},
      {"--headless --record v.gif --video-size 640x470", "--video-size: a .gif takes a width"},
      {"--headless --video-size 640x480", "--video-size: needs --record"},
  };
  // The one-line check matters because the message is printed as a single line before the usage
  // hint.
  for (const ErrorCase& c : cases) {
    const ParseResult result = Parse(c.line);
    EXPECT_NE(result.error.find(c.error), std::string::npos)
        << "line: " << c.line << "\nerror: " << result.error;
    EXPECT_EQ(result.error.find('\n'), std::string::npos) << c.line;
  }
}

// A video is at most 7680 x 4320 (8K), both sides even: each limit with its neighbour outside.
TEST(CommandLine, VideoSizeLimits) {
  // accepted decides whether the size must be read back exactly or refused with the "must be"
  // message.
  struct Case {
    const char* size;
    bool accepted;
  };
  const Case cases[] = {
      {"7680x4320", true}, {"7682x4320", false}, {"7680x4322", false}, {"7681x4320", false},
      {"2x2", true},       {"0x2", false},       {"2x0", false},       {"1600x1200", true},
  };
  // --headless and --record v.mp4 are always given, because --video-size is refused without
  // --record.
  for (const Case& c : cases) {
    const ParseResult result =
        Parse(std::string("--headless --record v.mp4 --video-size ") + c.size);
    if (c.accepted) {
      EXPECT_EQ(result.error, "") << c.size << " is refused";
      // A size that is accepted must come back unchanged through videoWidth and videoHeight.
      EXPECT_EQ(std::to_string(result.options.videoWidth) + "x" +
                    std::to_string(result.options.videoHeight),
                c.size);
    } else {
      // A refused size must be quoted back exactly, including the neighbours of 7680 and 4320 and
      // the zero sides.
      EXPECT_TRUE(result.error.starts_with("--video-size: '" + std::string(c.size) + "' must be"))
          << c.size << (result.error.empty() ? " is accepted" : " is refused as: " + result.error);
    }
  }
}

TEST(CommandLine, EchoedArgumentsCannotSteerTheTerminal) {
  // The argument holds an escape byte and a newline. Split would break it at the newline, so argv
  // is built by hand.
  const char* argv[] = {"quillex", "--headless", "--record", "a\x1b[2J\nb.avi"};
  const ParseResult result = ParseCommandLine(4, argv);
  // The error must show both bytes as the escaped text \x1b and \n, and contain neither raw byte.
  EXPECT_NE(result.error.find("'a\\x1b[2J\\nb.avi'"), std::string::npos) << result.error;
  EXPECT_EQ(result.error.find_first_of("\n\x1b"), std::string::npos) << result.error;
}

TEST(CommandLine, ReadsEveryOptionInBothSpellings) {
  // The line mixes --name=value and --name value. Each option that takes a value appears once in
  // each form between the two lines.
  const ParseResult result = Parse(
      "--headless --time=23:59:59.99 --frames out --record=v.mp4 --trace t.jsonl "
      "--input=3:key=1,3:key=81 --mouse --cpu 286 --display=ega");
  ASSERT_EQ(result.error, "");
  const Options& o = result.options;
  EXPECT_TRUE(o.headless);
  ASSERT_TRUE(o.time.has_value());
  EXPECT_EQ(o.time->hour, 23);
  EXPECT_EQ(o.time->minute, 59);
  EXPECT_EQ(o.time->second, 59);
  EXPECT_EQ(o.time->hundredths, 99);
  EXPECT_EQ(o.framesDir, "out");
  EXPECT_EQ(o.recordFile, "v.mp4");
  EXPECT_EQ(o.traceFile, "t.jsonl");
  EXPECT_EQ(o.input.size(), 2u);
  EXPECT_TRUE(o.mouse);
  EXPECT_TRUE(o.cpu286);
  EXPECT_TRUE(o.displayEga);

  // A windowed line: each of these options is refused alongside --headless.
  const ParseResult window = Parse(
      "--scale 16 --fullscreen --cpu=386 --display vga --time 00:00:00 --filter=nearest "
      "--screenshots shots");
  ASSERT_EQ(window.error, "");
  EXPECT_FALSE(window.options.headless);
  EXPECT_EQ(window.options.scale, 16);
  EXPECT_TRUE(window.options.fullscreen);
  EXPECT_FALSE(window.options.cpu286);
  EXPECT_FALSE(window.options.displayEga);
  // --time accepts a value without hundredths, and the hundredths then read as 0.
  EXPECT_EQ(window.options.time->hundredths, 0);
  EXPECT_TRUE(window.options.nearestFilter);
  EXPECT_EQ(window.options.screenshotsDir, "shots");
  // sharp is accepted and leaves nearestFilter false, the same as the default.
  EXPECT_FALSE(Parse("--filter sharp").options.nearestFilter);
}

TEST(CommandLine, DefaultsAndEarlyExits) {
  const ParseResult none = Parse("");
  EXPECT_EQ(none.error, "");
  EXPECT_FALSE(none.options.headless);
  EXPECT_FALSE(none.options.time.has_value());
  // scale 0 is what Parse leaves when --scale is not given.
  EXPECT_EQ(none.options.scale, 0);
  EXPECT_FALSE(none.options.nearestFilter);
  EXPECT_EQ(none.options.screenshotsDir, "");

  // --help wins over whatever follows it, even mistakes.
  EXPECT_TRUE(Parse("--help --bogus").options.help);
  EXPECT_EQ(Parse("--help --bogus").error, "");
  EXPECT_TRUE(Parse("--headless --version").options.version);
  EXPECT_NE(Parse("--bogus --help").error, "");
  // The short spellings.
  EXPECT_TRUE(Parse("-h --bogus").options.help);
  // -V is read as --version, and -h as --help.
  EXPECT_TRUE(Parse("--headless -V").options.version);
}

TEST(CommandLine, UsageNamesEveryOption) {
  const std::string usage = UsageText();
  // The comma after -h and -V matches the short spelling written beside its long form, rather than
  // any "-h" inside a word.
  for (const char* name : {"--headless", "--time", "--frames", "--record", "--trace", "--input",
                           "--mouse", "--cpu", "--display", "--scale", "--fullscreen", "--help",
                           "--version", "--filter", "--screenshots", "-h,", "-V,"}) {
    EXPECT_NE(usage.find(name), std::string::npos) << name;
  }
  // The window's keys and the examples.
  for (const char* key : {"Esc", "right button", "closing the window", "Pause, Space", "Right, .",
                          "F12, Ctrl+F5", "Alt+Enter", "Examples:"}) {
    EXPECT_NE(usage.find(key), std::string::npos) << key;
  }
  // The hint is compared in full, so any change to its wording must be made here as well.
  EXPECT_EQ(UsageHint(), "Try 'quillex --help' for more information.");
}

TEST(CommandLine, UsageFitsAnEightyColumnTerminal) {
  std::istringstream lines(UsageText());
  for (std::string line; std::getline(lines, line);) {
    // 79 rather than 80, so a full line does not wrap onto the next on an 80-column terminal.
    EXPECT_LE(line.size(), 79u) << line;
    EXPECT_FALSE(line.ends_with(' ')) << "'" << line << "'";
  }
}

TEST(CommandLine, NotesWhatAValidLineWillNotDo) {
  // Notes are matched by prefix, so text may follow each of these.
  const char* const noMouse = "--input: the right button needs a mouse driver (--mouse)";
  const char* const nothing = "nothing to write: give --frames, --record or --trace";
  // The last case shows that both notes can apply at once, and that the mouse note comes first.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"", {}},
      {"--scale 2", {}},
      {"--headless", {nothing}},
      {"--headless --cpu 286", {nothing}},
      {"--headless --frames f", {}},
      {"--headless --record v.gif", {}},
      {"--headless --trace -", {}},
      {"--headless --trace t --input 5:key=01", {}},
      {"--headless --trace t --input 5:key=01,9:rup", {noMouse}},
      {"--headless --trace t --input 9:rdown --mouse", {}},
      {"--headless --input 9:rdown", {noMouse, nothing}},
  };
  // Every line here parses without error; the notes are advice about what the run will or will not
  // do.
  for (const auto& [line, expected] : cases) {
    const ParseResult result = Parse(line);
    ASSERT_EQ(result.error, "") << line;
    // The count is checked first, so the index loop never reads past either list.
    const std::vector<std::string> notes = CommandLineNotes(result.options);
    ASSERT_EQ(notes.size(), expected.size()) << line;
    for (size_t i = 0; i < notes.size(); ++i) {
      EXPECT_TRUE(notes[i].starts_with(expected[i])) << line << "\nnote: " << notes[i];
      EXPECT_EQ(notes[i].find('\n'), std::string::npos) << notes[i];
    }
  }
}

TEST(InputScript, ReadsActionsAndOrdersByTick) {
  // The script is out of order and has two items for tick 900; hex keys are accepted in any letter
  // case.
  const ParseResult result = ParseInputScript("900:rup,0:key=1,65535:key=FF,900:rdown,7:key=aB");
  ASSERT_EQ(result.error, "");
  using Kind = ScriptedInput::Kind;
  const std::vector<ScriptedInput>& input = result.options.input;
  ASSERT_EQ(input.size(), 5u);
  // Items come out sorted by tick, and the two at 900 keep the order they had in the script.
  const std::tuple<int, Kind, int> expected[] = {{0, Kind::Key, 0x01},
                                                 {7, Kind::Key, 0xAB},
                                                 {900, Kind::RightUp, 0},
                                                 {900, Kind::RightDown, 0},
                                                 {65535, Kind::Key, 0xFF}};
  // The entries of each expected tuple are tick, kind and key.
  for (size_t i = 0; i < input.size(); ++i) {
    EXPECT_EQ(input[i].tick, std::get<0>(expected[i])) << i;
    EXPECT_EQ(input[i].kind, std::get<1>(expected[i])) << i;
    EXPECT_EQ(input[i].key, std::get<2>(expected[i])) << i;
  }
}

// Spaces are not trimmed, and empty items, including a trailing comma, are refused.
TEST(InputScript, RefusesMalformedItems) {
  const ErrorCase cases[] = {
      {"", "empty"},
      {"65536:rup", "tick '65536' must be 0..65535"},
      {"-1:rup", "tick '-1'"},
      {":rup", "tick ''"},
      {"1:key=100", "key '100' must be one hex byte"},
      {"1:key=", "key ''"},
      {"1:key=g0", "key 'g0'"},
      {"1:key", "action 'key' must be key=HH, rdown or rup"},
      {"1:RUP", "action 'RUP'"},
      {"1:rup,", "'' is not TICK:ACTION"},
      {"1:rup,,2:rdown", "'' is not TICK:ACTION"},
      {"1: rup", "action ' rup'"},
  };
  // Every message must start with the option name, just as the ParseCommandLine errors do.
  for (const ErrorCase& c : cases) {
    const ParseResult result = ParseInputScript(c.line);
    EXPECT_NE(result.error.find(c.error), std::string::npos)
        << "script: " << c.line << "\nerror: " << result.error;
    // The message names --input even though ParseInputScript is called here without any option
    // text.
    EXPECT_TRUE(result.error.starts_with("--input: ")) << result.error;
  }
}

}  // namespace
}  // namespace quillex::host
