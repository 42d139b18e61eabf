#include "program/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>
#include <string_view>

#include "outputs/quote.h"
#include "outputs/video_output.h"

namespace quillex::host {
namespace {

enum class Takes { Nothing, Value };

struct OptionSpec {
  std::string_view name;
  Takes takes;
  bool headlessOnly;
  bool windowOnly;
};

constexpr OptionSpec kOptions[] = {
    {"--headless", Takes::Nothing, false, false},  {"--time", Takes::Value, false, false},
    {"--frames", Takes::Value, true, false},       {"--record", Takes::Value, true, false},
    {"--trace", Takes::Value, true, false},        {"--input", Takes::Value, true, false},
    {"--mouse", Takes::Nothing, true, false},      {"--cpu", Takes::Value, false, false},
    {"--display", Takes::Value, false, false},     {"--scale", Takes::Value, false, true},
    {"--fullscreen", Takes::Nothing, false, true}, {"--help", Takes::Nothing, false, false},
    {"--version", Takes::Nothing, false, false},   {"--video-size", Takes::Value, true, false},
    {"--screenshots", Takes::Value, false, true},  {"--filter", Takes::Value, false, true},
};

const OptionSpec* FindOption(std::string_view name) {
  for (const OptionSpec& entry : kOptions) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number in [low, high]; digits only, no sign.
std::optional<int> ParseDecimal(std::string_view text, int low, int high) {
  if (!AllDigits(text) || text.size() > 6) return std::nullopt;
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<uint8_t> ParseHexByte(std::string_view text) {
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
  const bool hasHundredths = text.size() == 11;
  if ((text.size() != 8 && !hasHundredths) || text[2] != ':' || text[5] != ':' ||
      (hasHundredths && text[8] != '.')) {
    return "expects HH:MM:SS.cc";
  }
  const auto field = [&](size_t at, int high) { return ParseDecimal(text.substr(at, 2), 0, high); };
  const auto hour = field(0, 23), minute = field(3, 59), second = field(6, 59);
  const auto hundredths = hasHundredths ? field(9, 99) : std::optional<int>(0);
  if (!hour) return "hour must be 00..23";
  if (!minute) return "minute must be 00..59";
  if (!second) return "second must be 00..59";
  if (!hundredths) return "hundredths must be 00..99";
  time = {static_cast<uint8_t>(*hour), static_cast<uint8_t>(*minute), static_cast<uint8_t>(*second),
          static_cast<uint8_t>(*hundredths)};
  return "";
}

std::string ParseInputEvent(std::string_view item, ScriptedInput& event) {
  const size_t colon = item.find(':');
  if (colon == std::string_view::npos) return Quoted(std::string(item)) + " is not TICK:ACTION";
  const auto tick = ParseDecimal(item.substr(0, colon), 0, 65535);
  if (!tick) return "tick " + Quoted(std::string(item.substr(0, colon))) + " must be 0..65535";
  const std::string_view action = item.substr(colon + 1);
  event = {static_cast<uint16_t>(*tick), ScriptedInput::Kind::Key, 0};
  if (action == "rdown") {
    event.kind = ScriptedInput::Kind::RightDown;
  } else if (action == "rup") {
    event.kind = ScriptedInput::Kind::RightUp;
  } else if (action.starts_with("key=")) {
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
  if (!ContainerOf(path)) return Quoted(path) + ": the name must end in " + ContainerList();
  return "";
}

// WxH, both even (4:2:0 video halves the colour resolution), 2..7680 by 2..4320.
std::string ParseVideoSize(std::string_view value, Options& options) {
  const size_t x = value.find('x');
  const std::string why =
      Quoted(std::string(value)) + " must be WIDTHxHEIGHT, even, at most 7680x4320";
  if (x == std::string_view::npos) return why;
  const auto width = ParseDecimal(value.substr(0, x), 2, 7680);
  const auto height = ParseDecimal(value.substr(x + 1), 2, 4320);
  if (!width || !height || *width % 2 != 0 || *height % 2 != 0) return why;
  options.videoWidth = *width;
  options.videoHeight = *height;
  return "";
}

// A GIF keeps exact colours only when every pixel is repeated whole: widths a multiple of 320,
// and heights a multiple of 200 or the 4:3 height of the width (rows repeated unevenly).
std::string CheckVideoSizeFits(const Options& options) {
  if (options.videoWidth == 0 || ContainerOf(options.recordFile) != Container::Gif) return "";
  if (options.videoWidth % 320 == 0 &&
      (options.videoHeight % 200 == 0 || options.videoHeight * 4 == options.videoWidth * 3)) {
    return "";
  }
  return "--video-size: a .gif takes a width a multiple of 320 and a height a multiple of 200 "
         "or 3/4 of the width, e.g. 640x480 (the default) or 320x200";
}

std::string ApplyValue(std::string_view name, std::string_view value, Options& options) {
  if (name == "--time") {
    StartTime time{};
    std::string why = ParseTime(value, time);
    if (!why.empty()) return why;
    options.time = time;
  } else if (name == "--frames" || name == "--record" || name == "--trace") {
    if (value.empty()) return "needs a non-empty path";
    std::string& target = name == "--frames"   ? options.framesDir
                          : name == "--record" ? options.recordFile
                                               : options.traceFile;
    target = value;
    if (name == "--record") return CheckVideoName(options.recordFile);
  } else if (name == "--video-size") {
    return ParseVideoSize(value, options);
  } else if (name == "--input") {
    ParseResult script = ParseInputScript(std::string(value));
    if (!script.error.empty()) return script.error;
    options.input = std::move(script.options.input);
  } else if (name == "--cpu") {
    if (value != "286" && value != "386") return "must be 286 or 386";
    options.cpu286 = value == "286";
  } else if (name == "--display") {
    if (value != "ega" && value != "vga") return "must be ega or vga";
    options.displayEga = value == "ega";
  } else if (name == "--scale") {
    const auto scale = ParseDecimal(value, 1, 16);
    if (!scale) return "must be a whole number 1..16";
    options.scale = *scale;
  } else if (name == "--screenshots") {
    if (value.empty()) return "needs a non-empty path";
    options.screenshotsDir = value;
  } else if (name == "--filter") {
    if (value != "sharp" && value != "nearest") return "must be sharp or nearest";
    options.nearestFilter = value == "nearest";
  }
  return "";
}

void ApplyFlag(std::string_view name, Options& options) {
  if (name == "--headless") options.headless = true;
  if (name == "--mouse") options.mouse = true;
  if (name == "--fullscreen") options.fullscreen = true;
  if (name == "--help") options.help = true;
  if (name == "--version") options.version = true;
}

// Options that belong to one mode only are refused in the other, rather than silently ignored.
std::string CheckModes(const std::set<std::string_view>& seen, bool headless) {
  for (std::string_view name : seen) {
    const OptionSpec* entry = FindOption(name);
    if (entry->headlessOnly && !headless) return std::string(name) + ": needs --headless";
    if (entry->windowOnly && headless) return std::string(name) + ": not with --headless";
  }
  return "";
}

}  // namespace

ParseResult ParseInputScript(const std::string& script) {
  ParseResult result;
  const std::string_view text = script;
  if (text.empty()) {
    result.error = "--input: the script is empty";
    return result;
  }
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    const std::string_view item = text.substr(start, comma - start);
    ScriptedInput event{};
    std::string why = ParseInputEvent(item, event);
    if (!why.empty()) {
      result.error = "--input: " + why;
      return result;
    }
    result.options.input.push_back(event);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  std::stable_sort(result.options.input.begin(), result.options.input.end(),
                   [](const ScriptedInput& a, const ScriptedInput& b) { return a.tick < b.tick; });
  return result;
}

ParseResult ParseCommandLine(int argc, const char* const* argv) {
  ParseResult result;
  std::set<std::string_view> seen;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "-h") arg = "--help";
    if (arg == "-V") arg = "--version";
    if (!arg.starts_with("--")) {
      result.error = "unexpected argument " + Quoted(std::string(arg));
      return result;
    }
    const size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const OptionSpec* entry = FindOption(name);
    if (entry == nullptr) {
      result.error = "unknown option " + Quoted(std::string(name));
      return result;
    }
    const std::string label(name);
    if (entry->takes == Takes::Nothing) {
      if (equals != std::string_view::npos) {
        result.error = label + ": takes no value";
        return result;
      }
      ApplyFlag(name, result.options);
      if (result.options.help || result.options.version) return result;
    } else {
      std::string_view value;
      if (equals != std::string_view::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < argc) {
        value = argv[++i];
      } else {
        result.error = label + ": missing value";
        return result;
      }
      if (seen.contains(name)) {
        result.error = label + ": given twice";
        return result;
      }
      std::string why = ApplyValue(name, value, result.options);
      if (!why.empty()) {
        // The input script's messages already name their option.
        result.error = why.starts_with("--") ? why : label + ": " + why;
        return result;
      }
    }
    seen.insert(entry->name);
  }
  result.error = CheckModes(seen, result.options.headless);
  if (result.error.empty()) result.error = CheckVideoSizeFits(result.options);
  if (result.error.empty() && seen.contains("--video-size") && !seen.contains("--record")) {
    result.error = "--video-size: needs --record";
  }
  return result;
}

std::string UsageText() {
  return "Usage: quillex [OPTION]...\n"
         "Runs the show in a window, or headless on a virtual clock.\n"
         "\n"
         "  --headless            run on a virtual clock without a window, as fast as possible\n"
         "  --time HH:MM:SS.cc    time of day the PC starts at (seeds the show's randomness);\n"
         "                        default: the local time\n"
         "  --cpu 286|386         the processor (default 386; 286 fails the show's check)\n"
         "  --display ega|vga     the display (default vga; ega fails the show's check)\n"
         "\n"
         "Headless only:\n"
         "  --frames DIR          one PNG per presented frame, DIR/tick-NNNNN.png\n"
         "  --record FILE         a video of every picture shown, timed to the retrace (70 Hz):\n"
         "                        .mp4/.m4v/.mov H.264 for any player (its halved colour\n"
         "                        resolution blurs colour edges by a pixel), .mkv lossless,\n"
         "                        .webm VP9, .gif exact colours; all but .gif need ffmpeg\n"
         "  --video-size WxH      the video's size (default 1600x1200: 5 x 6 pixels a pixel,\n"
         "                        4:3; a .gif 320x200 unless asked, for its weight)\n"
         "  --trace FILE          frame, CRTC and exit events as JSON Lines\n"
         "  --input SCRIPT        scripted input, comma-separated TICK:ACTION with ACTION one of\n"
         "                        key=HH (a keyboard byte in hex), rdown, rup (right button)\n"
         "  --mouse               a mouse driver is present\n"
         "\n"
         "Window only:\n"
         "  --scale N             window of 320N x 240N pixels, N = 1..16\n"
         "  --fullscreen          start in full screen (Alt+Enter toggles)\n"
         "  --filter sharp|nearest  how pixels are enlarged: whole blocks with only the\n"
         "                        remainder blended (sharp, the default), or nearest\n"
         "  --screenshots DIR     where screenshots go (default: the pictures folder)\n"
         "\n"
         "  -h, --help            show this help and exit\n"
         "  -V, --version         show the version and exit\n"
         "\n"
         "Values go after a space or an equals sign (--time=12:00:00.00).\n"
         "\n"
         "Keys in the window:\n"
         "  Esc, right button     end the show (once the desktop is up)\n"
         "  closing the window    ends the show at any time\n"
         "  Pause, Space          pause and resume\n"
         "  Right, .              while paused: one timer tick further\n"
         "  F12, Ctrl+F5          save a screenshot\n"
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
