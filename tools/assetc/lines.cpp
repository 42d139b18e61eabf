// The text lines: "greetings: ...", "credits: ...", "notice: ...", "banner: ..." one a line,
// in display order; "credits:" alone is an empty line.
#include <array>
#include <sstream>

#include "assetc/assetc.h"

namespace quillex::assetc {
namespace {

const std::string Name = "lines.txt";
// The separator is a space, two backslashes and a space.
const std::string Separator = " \\\\ ";

// The windows the lines are centred in leave this much room.
constexpr int GreetingsRoom = 150;
constexpr int CreditsRoom = 172;
constexpr int NoticeRoom = 160;
constexpr int BannerRoom = 316;

// Every credits line except the second must equal its entry here exactly, the empty ones included.
const std::array<std::string, 7> FixedCredits = {
    "100% of code by", "", "", "Quillex is dedicated to ...", "... my PC's mouse (S/N 9292530)", "",
    "*** THE END ***"};

bool IsCredit(const std::string& line) {
  const size_t at = line.find(Separator);
  return at != std::string::npos && at > 0 && at + Separator.size() < line.size() &&
         line.find('\\') == at + 1 && line.find('\\', at + 3) == std::string::npos;
}

// Any character outside space..'~' is refused before measuring; then the TextWidth result may
// equal the room but not exceed it.
void CheckFits(const FontData& font, const std::string& line, int room, const std::string& what) {
  for (const char c : line) {
    if (c < ' ' || c > '~') Refuse(Name, what + " \"" + line + "\" has a character the font lacks");
  }
  const int width = font.TextWidth(line);
  if (width > room) {
    Refuse(Name, what + " \"" + line + "\" is " + std::to_string(width) +
                     " pixels wide, more than " + std::to_string(room));
  }
}

}  // namespace

TextLines LoadLines(const std::string& dir, const FontData& font) {
  std::string text;
  try {
    RequirePresent(dir, Name);
    text = tools::ReadTextFile(dir + "/" + Name);
  } catch (const tools::AssetError& error) {
    Refuse(Name, error.what());
  }
  TextLines lines;
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  int notices = 0;
  int banners = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    // Drops a carriage return so that files with CRLF endings parse the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // The key is everything before the first colon, or the whole line when there is none, in which
    // case the value is empty, so a bare "credits" also adds an empty credits line.
    const size_t colon = line.find(':');
    const std::string key = line.substr(0, colon);
    std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
    // Only one leading space is removed: "notice:  x" keeps " x".
    if (!value.empty() && value[0] == ' ') value.erase(0, 1);
    if (key == "greetings") {
      lines.Greetings.push_back(value);
    } else if (key == "credits") {
      lines.Credits.push_back(value);
    } else if (key == "notice") {
      lines.Notice = value;
      // Counted because a repeated notice or banner overwrites the earlier value; the count lets
      // the check below refuse it.
      ++notices;
    } else if (key == "banner") {
      lines.Banner = value;
      ++banners;
    } else {
      Refuse(Name, "line " + std::to_string(lineNumber) +
                       ": expected greetings:, credits:, notice: or banner:");
    }
  }
  if (lines.Greetings.size() != 8) Refuse(Name, "there must be 8 greetings lines");
  for (size_t i = 0; i < 8; ++i) {
    const std::string& g = lines.Greetings[i];
    // The first seven greetings must have the handle and group form; the eighth must be non-empty
    // and have no backslash.
    if (i < 7 ? !IsCredit(g) : (g.empty() || g.find('\\') != std::string::npos)) {
      Refuse(Name, "greetings line " + std::to_string(i + 1) + " \"" + g + "\" must be " +
                       (i < 7 ? "'handle \\\\ group'" : "a handle alone"));
    }
    CheckFits(font, g, GreetingsRoom, "greetings line");
  }
  if (lines.Credits.size() != FixedCredits.size()) Refuse(Name, "there must be 7 credits lines");
  for (size_t i = 0; i < FixedCredits.size(); ++i) {
    const std::string& c = lines.Credits[i];
    // Only the second credits line is free, and it must have the handle and group form.
    if (i == 1 ? !IsCredit(c) : c != FixedCredits[i]) {
      Refuse(Name, "credits line " + std::to_string(i + 1) + " must be " +
                       (i == 1 ? "'handle \\\\ group'" : "\"" + FixedCredits[i] + "\""));
    }
    CheckFits(font, c, CreditsRoom, "credits line");
  }
  if (notices != 1 || banners != 1) Refuse(Name, "there must be one notice and one banner line");
  if (lines.Notice.empty() || lines.Banner.empty()) Refuse(Name, "notice and banner need text");
  CheckFits(font, lines.Notice, NoticeRoom, "notice line");
  CheckFits(font, lines.Banner, BannerRoom, "banner line");
  return lines;
}

}  // namespace quillex::assetc
