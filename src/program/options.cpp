/*
 * Parses the command line into Options using the kOptions table. Each argument is matched to a
 * spec, its value is taken after '=' or from the next argument, and it is handed to the spec's
 * setter, which returns why it refused or an empty string. Once all arguments are read, options
 * that belong to the other mode are refused and checks between options run. The same table
 * produces the --help text, grouped by mode.
 */
#include "program/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

#include "outputs/quote.h"
#include "outputs/video_output.h"
#include "pc/machine_costs.h"

namespace quillex::host {
namespace {

bool AllDigits(std::string_view text) {
  // An empty string is refused, so it never counts as zero.
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number in [low, high]; digits only, no sign.
std::optional<int> ParseDecimal(std::string_view text, int low, int high) {
  // The six-digit cap keeps the value within 999999, which fits an int. Leading zeros are allowed:
  // "007" gives 7, but "0065535" is refused for its length.
  if (!AllDigits(text) || text.size() > 6) return std::nullopt;
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<uint8_t> ParseHexByte(std::string_view text) {
  // One or two hex digits in either case: "1B" gives 27 and "a" gives 10.
  if (text.empty() || text.size() > 2) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(c) != 0; })) {
    return std::nullopt;
  }
  unsigned value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return static_cast<uint8_t>(value);
}

// HH:MM:SS or HH:MM:SS.cc, two digits each.
std::string ParseTime(std::string_view text, StartTime& time) {
  // The length picks the form: 8 characters means HH:MM:SS and 11 means HH:MM:SS.cc. Any other
  // length, such as "12:00:00.5", gets the format message.
  const bool hasHundredths = text.size() == 11;
  if ((text.size() != 8 && !hasHundredths) || text[2] != ':' || text[5] != ':' ||
      (hasHundredths && text[8] != '.')) {
    return "expects HH:MM:SS.cc";
  }
  // Each field is exactly two characters, read as digits only, so "1a" or "24" for the hour fails
  // the range check.
  const auto field = [&](size_t at, int high) { return ParseDecimal(text.substr(at, 2), 0, high); };
  const auto hour = field(0, 23), minute = field(3, 59), second = field(6, 59);
  // Without .cc the hundredths are 0.
  const auto hundredths = hasHundredths ? field(9, 99) : std::optional<int>(0);
  // Only the first bad field is reported, in the order hour, minute, second, hundredths.
  if (!hour) return "hour must be 00..23";
  if (!minute) return "minute must be 00..59";
  if (!second) return "second must be 00..59";
  if (!hundredths) return "hundredths must be 00..99";
  // time is written only when every field passed.
  time = {static_cast<uint8_t>(*hour), static_cast<uint8_t>(*minute), static_cast<uint8_t>(*second),
          static_cast<uint8_t>(*hundredths)};
  return "";
}

std::string ParseInputEvent(std::string_view item, ScriptedInput& event) {
  // The split is at the first colon: "120:key=1B" gives tick 120 and action "key=1B".
  const size_t colon = item.find(':');
  if (colon == std::string_view::npos) return Quoted(std::string(item)) + " is not TICK:ACTION";
  const auto tick = ParseDecimal(item.substr(0, colon), 0, 65535);
  if (!tick) return "tick " + Quoted(std::string(item.substr(0, colon))) + " must be 0..65535";
  const std::string_view action = item.substr(colon + 1);
  // The event starts as a key with byte 0; the branches below set the real kind or byte.
  event = {static_cast<uint16_t>(*tick), ScriptedInput::Kind::Key, 0};
  if (action == "rdown") {
    event.kind = ScriptedInput::Kind::RightDown;
  } else if (action == "rup") {
    event.kind = ScriptedInput::Kind::RightUp;
  } else if (action.starts_with("key=")) {
    // "key=" with no digits reaches ParseHexByte as empty and is refused.
    const auto key = ParseHexByte(action.substr(4));
    if (!key)
      return "key " + Quoted(std::string(action.substr(4))) + " must be one hex byte (00..FF)";
    event.key = *key;
  } else {
    return "action " + Quoted(std::string(action)) + " must be key=HH, rdown or rup";
  }
  return "";
}

// The container comes from the name; a video never goes to standard output, whose kind
// (pipe, terminal, file) is not known when the command is written.
std::string CheckVideoName(const std::string& path) {
  if (path == "-") {
    return "'-': a video is not written to standard output; name a file, or a FIFO for .mkv, "
           ".webm or .gif";
  }
  // With no slash, find_last_of returns npos, and npos + 1 wraps to 0, so the whole path is the
  // name.
  const std::string name = path.substr(path.find_last_of('/') + 1);
  // When the path is refused but putting "show" before its file name would be accepted, the
  // message suggests that name.
  if (!ContainerOf(path) && ContainerOf("show" + name)) {
    return Quoted(path) + ": needs a name before the extension, as in show" + name;
  }
  if (!ContainerOf(path)) return Quoted(path) + ": the name must end in " + ContainerList();
  return "";
}

// WxH, both even (4:2:0 video halves the colour resolution), 2..7680 by 2..4320.
std::string ParseVideoSize(std::string_view value, Options& options) {
  // The split is at the first lowercase 'x': "640x480" works, while "640X480" and "640x" are
  // refused.
  const size_t x = value.find('x');
  const std::string why =
      Quoted(std::string(value)) + " must be WIDTHxHEIGHT, even, at most 7680x4320";
  if (x == std::string_view::npos) return why;
  const auto width = ParseDecimal(value.substr(0, x), 2, 7680);
  const auto height = ParseDecimal(value.substr(x + 1), 2, 4320);
  // Both dimensions must be even, so 641x480 is refused.
  if (!width || !height || *width % 2 != 0 || *height % 2 != 0) return why;
  options.videoWidth = *width;
  options.videoHeight = *height;
  return "";
}

// A GIF keeps exact colours only when every pixel is repeated whole: widths a multiple of 320,
// and heights a multiple of 200 or the 4:3 height of the width (rows repeated unevenly).
std::string CheckVideoSizeFits(const Options& options) {
  // A width of 0 means --video-size was not given; only a .gif is checked.
  if (options.videoWidth == 0 || ContainerOf(options.recordFile) != Container::Gif) return "";
  // 640x480 passes because 640 % 320 == 0 and 480 * 4 == 640 * 3. 960x600 passes through 600 %
  // 200. 800x600 fails on the width.
  if (options.videoWidth % 320 == 0 &&
      (options.videoHeight % 200 == 0 || options.videoHeight * 4 == options.videoWidth * 3)) {
    return "";
  }
  return "--video-size: a .gif takes a width a multiple of 320 and a height a multiple of 200 "
         "or 3/4 of the width, e.g. 640x480 (the default) or 320x200";
}

// Comma-separated TICK:ACTION items, sorted by tick; same-tick events keep their order.
std::string ParseInputItems(std::string_view text, std::vector<ScriptedInput>& events) {
  // Only an empty script as a whole gets this message. An empty item, as in the trailing comma of
  // "5:rup,", fails later as not TICK:ACTION.
  if (text.empty()) return "the script is empty";
  size_t start = 0;
  while (true) {
    // When no comma is left, comma - start is still at least the remaining length, so substr takes
    // the rest of the text.
    const size_t comma = text.find(',', start);
    ScriptedInput event{};
    if (std::string why = ParseInputEvent(text.substr(start, comma - start), event); !why.empty()) {
      return why;
    }
    events.push_back(event);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // InputScript stops at the first event still to come, so the order must be by tick. The sort is
  // stable, so "5:rdown,2:key=1C,5:rup" gives the key at 2, then rdown and rup at 5 in that order.
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptedInput& a, const ScriptedInput& b) { return a.tick < b.tick; });
  return "";
}

// What each option sets. A setter returns why the value was refused, or nothing.

template <bool Options::*flag>
std::string SetFlag(std::string_view, Options& options) {
  // The value is ignored; ReadOption refuses '=' for a flag, so a flag never gets one.
  options.*flag = true;
  return "";
}

// Instantiated once per Options string field, so one function serves every path option.
template <std::string Options::*path>
std::string SetPath(std::string_view value, Options& options) {
  // "--trace=" is refused here, not taken as a path.
  if (value.empty()) return "needs a non-empty path";
  options.*path = value;
  return "";
}

std::string SetTime(std::string_view value, Options& options) {
  StartTime time{};
  std::string why = ParseTime(value, time);
  // Left unset on refusal, so machine setup falls back to the local time.
  if (why.empty()) options.time = time;
  return why;
}

std::string SetRecord(std::string_view value, Options& options) {
  std::string why = SetPath<&Options::recordFile>(value, options);
  // The empty-path check comes first, then the container check on the stored name.
  return why.empty() ? CheckVideoName(options.recordFile) : why;
}

std::string SetInput(std::string_view value, Options& options) {
  // Cleared first, so the setter replaces any list already in the vector.
  options.input.clear();
  return ParseInputItems(value, options.input);
}

std::string SetCpu(std::string_view value, Options& options) {
  if (value != "286" && value != "386") return "must be 286 or 386";
  options.cpu286 = value == "286";
  return "";
}

std::string SetMachine(std::string_view value, Options& options) {
  if (!pc::MachineNamed(value)) return "must be fast, 486dx2-66, 386dx-33 or 386sx-16";
  options.machine = std::string(value);
  return "";
}

std::string SetDisplay(std::string_view value, Options& options) {
  if (value != "ega" && value != "vga") return "must be ega or vga";
  options.displayEga = value == "ega";
  return "";
}

std::string SetScale(std::string_view value, Options& options) {
  // Refuses non-digits, 0 and anything above 16.
  const auto scale = ParseDecimal(value, 1, 16);
  if (!scale) return "must be a whole number 1..16";
  options.scale = *scale;
  return "";
}

std::string SetFilter(std::string_view value, Options& options) {
  if (value != "sharp" && value != "nearest") return "must be sharp or nearest";
  options.nearestFilter = value == "nearest";
  return "";
}

// Where an option belongs. Information options print and exit, so they end parsing.
enum class Mode { Both, Headless, Window, Information };

// One entry of the table; FindOption matches on name and alias, ReadOption uses value to decide
// whether a value is read, and AppendOption lays out the text for --help.
struct OptionSpec {
  std::string_view name;   // --name
  std::string_view alias;  // a short spelling, or empty
  std::string_view value;  // what it takes, as --help shows it; empty: a flag
  Mode mode;
  std::string_view help;  // one paragraph; --help wraps it
  // Called with the option's value (empty for a flag); it returns the reason for a refusal, or "".
  std::string (*set)(std::string_view value, Options& options);
};

// In --help's order; a new mode starts a new paragraph there.
constexpr OptionSpec kOptions[] = {
    {"--headless", "", "", Mode::Both, "on a virtual clock, no window, as fast as it goes",
     SetFlag<&Options::headless>},
    {"--time", "", "HH:MM:SS.cc", Mode::Both,
     "time of day the PC starts at, seeding the show's randomness (default: the local "
     "time; .cc optional)",
     SetTime},
    {"--cpu", "", "286|386", Mode::Both, "the processor (default 386; 286 fails the show's check)",
     SetCpu},
    {"--display", "", "ega|vga", Mode::Both,
     "the display (default vga; ega fails the show's check)", SetDisplay},
    {"--machine", "", "fast|486dx2-66|386dx-33|386sx-16", Mode::Both,
     "how fast the PC works (default fast: drawing takes no time); the others take the time "
     "those PCs took, with a VGA on the ISA bus, and show what their viewers saw",
     SetMachine},

    {"--frames", "", "DIR", Mode::Headless,
     "the exact 320x200 pictures: one PNG per presented frame, DIR/tick-NNNNN.png, and those "
     "before and after the frame loop, DIR/opening-RRRRR.png and DIR/ending-RRRRR.png (RRRRR: "
     "the retrace, from 0 at power-on, that first showed it)",
     SetPath<&Options::framesDir>},
    {"--record", "", "FILE", Mode::Headless,
     "a video of every picture shown, one per retrace (70 a second): .mp4/.m4v/.mov H.264 for any "
     "player (its halved colour resolution blurs colour edges by a pixel), .mkv lossless, .webm "
     "VP9, .gif exact colours; all but .gif need ffmpeg",
     SetRecord},
    {"--video-size", "", "WxH", Mode::Headless,
     "the video's size (default 1600x1200, 4:3 with 5 x 6 pixels a pixel; a .gif is 640x480 "
     "unless asked, to keep it light); any shape keeps the picture at 4:3, between black bars",
     ParseVideoSize},
    {"--trace", "", "FILE", Mode::Headless,
     "frame, CRTC and exit events as JSON Lines (- is stdout)", SetPath<&Options::traceFile>},
    {"--input", "", "SCRIPT", Mode::Headless,
     "scripted input, comma-separated TICK:ACTION, the ACTION being key=HH (a keyboard "
     "byte in hex), rdown or rup (the right button)",
     SetInput},
    {"--mouse", "", "", Mode::Headless, "a mouse driver is present (the right button needs it)",
     SetFlag<&Options::mouse>},

    {"--scale", "", "N", Mode::Window,
     "window of 320N x 240N pixels, N = 1..16 (default: the largest that fits in nine tenths of "
     "the screen)",
     SetScale},
    {"--fullscreen", "", "", Mode::Window, "start in full screen (Alt+Enter toggles)",
     SetFlag<&Options::fullscreen>},
    {"--filter", "", "sharp|nearest", Mode::Window,
     "how pixels are enlarged: whole blocks with only the remainder blended (sharp, the default), "
     "or nearest",
     SetFilter},
    {"--screenshots", "", "DIR", Mode::Window,
     "where screenshots go (default: the pictures folder)", SetPath<&Options::screenshotsDir>},

    {"--help", "-h", "", Mode::Information, "show this help and exit", SetFlag<&Options::help>},
    {"--version", "-V", "", Mode::Information, "show the version and exit",
     SetFlag<&Options::version>},
};

// An argument that names an option: its short spelling, or --name or --name=VALUE.
const OptionSpec* FindOption(std::string_view arg) {
  // A match is an exact alias, or the text before any '=' equal to the name: "--time=12:00:00"
  // matches --time, but "-h=x" matches nothing and is reported as an unexpected argument.
  for (const OptionSpec& option : kOptions) {
    if ((!option.alias.empty() && arg == option.alias) ||
        arg.substr(0, arg.find('=')) == option.name)
      return &option;
  }
  return nullptr;
}

// Both and Information belong to either mode.
bool BelongsTo(Mode mode, bool headless) {
  if (mode == Mode::Headless) return headless;
  if (mode == Mode::Window) return !headless;
  return true;
}

// Options that belong to one mode only are refused in the other, rather than silently ignored.
std::string CheckModes(const std::vector<const OptionSpec*>& seen, bool headless) {
  // The first offending option, in command-line order, is the one reported.
  for (const OptionSpec* option : seen) {
    if (BelongsTo(option->mode, headless)) continue;
    return std::string(option->name) + (headless ? ": not with --headless" : ": needs --headless");
  }
  return "";
}

// Checks between options, once all are read.
std::string CheckTogether(const Options& options) {
  if (std::string why = CheckVideoSizeFits(options); !why.empty()) return why;
  // A nonzero width means --video-size was given.
  if (options.videoWidth != 0 && options.recordFile.empty()) return "--video-size: needs --record";
  return "";
}

// Reads one option at argv[i], and its value from the next argument when it has no '='.
std::string ReadOption(int argc, const char* const* argv, int& i, ParseResult& result,
                       std::vector<const OptionSpec*>& seen) {
  const std::string_view arg = argv[i];
  const OptionSpec* option = FindOption(arg);
  if (option == nullptr) {
    if (!arg.starts_with("--")) return "unexpected argument " + Quoted(std::string(arg));
    return "unknown option " + Quoted(std::string(arg.substr(0, arg.find('='))));
  }
  const std::string label(option->name);
  // An alias only ever matches the whole argument, so it never carries an '=' value.
  const size_t equals = arg == option->alias ? std::string_view::npos : arg.find('=');
  std::string_view value;
  if (option->value.empty()) {
    if (equals != std::string_view::npos) return label + ": takes no value";
  } else if (equals != std::string_view::npos) {
    value = arg.substr(equals + 1);
  } else if (i + 1 < argc) {
    // The next argument is taken whatever it looks like: "--trace --headless" makes "--headless"
    // the trace path.
    value = argv[++i];
  } else {
    return label + ": missing value";
  }
  // Only options that take values are refused when repeated; a repeated flag just sets true again.
  if (!option->value.empty() && std::find(seen.begin(), seen.end(), option) != seen.end()) {
    return label + ": given twice";
  }
  // Pushed before the setter runs, so ParseCommandLine's seen.back() is always this option.
  seen.push_back(option);
  const std::string why = option->set(value, result.options);
  // The option's name is put before the setter's reason, e.g. "--scale: must be a whole number
  // 1..16".
  return why.empty() ? "" : label + ": " + why;
}

// "  --name VALUE" in a column wide enough for most, then the help wrapped to fit a terminal
// of 80 columns with room to spare.
void AppendOption(const OptionSpec& option, std::string& text) {
  // Help text starts at column 24 and wraps so that lines stay within 79 characters.
  constexpr size_t kHelpColumn = 24, kWidth = 79;
  std::string line = "  ";
  if (!option.alias.empty()) line += std::string(option.alias) + ", ";
  line += option.name;
  if (!option.value.empty()) line += " " + std::string(option.value);
  // The help column is used when at least two spaces still fit before it; a longer head such as
  // the --machine line gets just two spaces and starts its help right after them.
  line.append(line.size() + 2 <= kHelpColumn ? kHelpColumn - line.size() : 2, ' ');
  bool lineHasWords = false;
  std::string_view help = option.help;
  while (!help.empty()) {
    const std::string_view word = help.substr(0, help.find(' '));
    // The word plus its following space is removed; min covers the last word, which has no space
    // after it.
    help.remove_prefix(std::min(help.size(), word.size() + 1));
    // A word goes on a line that has none yet even if it is too long, so wrapping always moves
    // forward.
    if (lineHasWords && line.size() + 1 + word.size() > kWidth) {
      text += line + "\n";
      // Continuation lines are indented to the help column.
      line.assign(kHelpColumn, ' ');
      lineHasWords = false;
    }
    line += std::string(lineHasWords ? " " : "") + std::string(word);
    lineHasWords = true;
  }
  text += line + "\n";
}

// Both and Information get no heading, only the blank line before them.
std::string_view Heading(Mode mode) {
  if (mode == Mode::Headless) return "Headless only:\n";
  if (mode == Mode::Window) return "Window only:\n";
  return "";
}

}  // namespace

ParseResult ParseInputScript(const std::string& script) {
  ParseResult result;
  // Parses a script on its own, with the same rules as --input and errors prefixed to match.
  if (std::string why = ParseInputItems(script, result.options.input); !why.empty()) {
    result.error = "--input: " + why;
  }
  return result;
}

ParseResult ParseCommandLine(int argc, const char* const* argv) {
  ParseResult result;
  std::vector<const OptionSpec*> seen;
  for (int i = 1; i < argc; ++i) {
    result.error = ReadOption(argc, argv, i, result, seen);
    // Parsing stops at the first error or at an information option, so "--help --bogus" shows help
    // while "--bogus --help" is an error; after an information option the mode checks do not run.
    if (!result.error.empty() || seen.back()->mode == Mode::Information) return result;
  }
  // The check uses headless as it stands after every argument, so --headless may come before or
  // after the other options.
  result.error = CheckModes(seen, result.options.headless);
  if (result.error.empty()) result.error = CheckTogether(result.options);
  return result;
}

std::vector<std::string> CommandLineNotes(const Options& options) {
  std::vector<std::string> notes;
  // Any event other than a key is a right-button event.
  const bool rightButton = std::any_of(
      options.input.begin(), options.input.end(),
      [](const ScriptedInput& event) { return event.kind != ScriptedInput::Kind::Key; });
  if (rightButton && !options.mouse) {
    // Without a driver the show never asks for the button, just as on the PC.
    notes.push_back(
        "--input: the right button needs a mouse driver (--mouse); the show will not "
        "see rdown or rup");
  }
  // These are notes only: a headless run with nothing to write still runs.
  if (options.headless && options.framesDir.empty() && options.recordFile.empty() &&
      options.traceFile.empty()) {
    notes.push_back("nothing to write: give --frames, --record or --trace");
  }
  return notes;
}

std::string UsageText() {
  std::string text =
      "Usage: quillex [OPTION]...\n"
      "Runs the show in a window, or headless on a virtual clock.\n";
  const OptionSpec* previous = nullptr;
  for (const OptionSpec& option : kOptions) {
    // A heading is printed wherever the mode changes from the previous entry, so the table's
    // grouping by mode sets the paragraphs.
    if (previous == nullptr || previous->mode != option.mode) {
      text += "\n";
      text += Heading(option.mode);
    }
    AppendOption(option, text);
    previous = &option;
  }
  return text +
         "\n"
         "Values go after a space or an equals sign (--time=12:00:00.00).\n"
         "\n"
         "Keys in the window:\n"
         "  Esc, right button     end the show (once the desktop is up)\n"
         "  closing the window    ends the show at any time\n"
         "  Pause, Space          pause and resume\n"
         "  Right, .              while paused: one timer tick further\n"
         "  F12, Ctrl+F5          save a screenshot at 4:3 (1600x1200)\n"
         "  Shift+F12             save the exact 320x200 picture\n"
         "  Alt+Enter             full screen on and off\n"
         "\n"
         "Examples:\n"
         "  quillex --scale 4\n"
         "  quillex --headless --record quillex.mp4\n"
         "\n"
         "Exit status: 0 when the show ran (however it ended), 1 when an output cannot be\n"
         "written, 2 for a mistake on the command line.\n";
}

std::string UsageHint() {
  return "Try 'quillex --help' for more information.";
}

}  // namespace quillex::host
