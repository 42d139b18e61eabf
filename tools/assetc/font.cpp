// The font sheet: for every code 33..127 a header line ("char A" or "code 127") and six rows
// of '#' (lit) and '.' (clear), as wide as the glyph.
#include <array>
#include <optional>
#include <sstream>
#include <string_view>

#include "assetc/assetc.h"

namespace quillex::assetc {
namespace {

// Glyph k holds code 33 + k, so the 95 glyphs run from 33 through 127.
constexpr int FirstCode = 33;
constexpr int GlyphCount = 95;
constexpr int Rows = 6;
const std::string Name = "font.txt";

// Every measurement of text follows from these widths.
int RequiredWidth(int code) {
  // List w holds the glyphs that are w + 1 wide, so 'r' in the third list is 3 wide and any code
  // not listed, such as 'A', is 5; the 50 listed codes take 152 columns and the other 45 take 225,
  // so the records total 95 width bytes plus 377 columns, the 472 that LoadFont demands.
  constexpr std::array<std::string_view, 4> narrow = {"!.:Ili|", "'(),;[]`", "*+-<=>^jr{}",
                                                      "\"1JKabcdefghknopqstuvxyz"};
  for (size_t w = 0; w < narrow.size(); ++w) {
    if (code < 128 && narrow[w].find(static_cast<char>(code)) != std::string_view::npos) {
      return static_cast<int>(w) + 1;
    }
  }
  return 5;
}

// Only these glyphs may light the bottom row, row 5.
bool MayDescend(int code) {
  return std::string_view(",;Qgjpqy|").find(static_cast<char>(code)) != std::string_view::npos;
}

std::string Describe(int code) {
  if (code == 127) return "code 127";
  std::string quoted = "'";
  quoted += static_cast<char>(code);
  quoted += '\'';
  return quoted;
}

// Drops trailing spaces, tabs and carriage returns; a line holding only those becomes empty.
std::string Trimmed(const std::string& line) {
  const size_t end = line.find_last_not_of(" \t\r");
  return end == std::string::npos ? "" : line.substr(0, end + 1);
}

// The code a header line names, or nothing when the line is not a header.
std::optional<int> HeaderCode(const std::string& line, int lineNumber) {
  const std::string where = "line " + std::to_string(lineNumber) + ": ";
  if (line.rfind("char ", 0) == 0) {
    // Exactly six characters means exactly one character follows "char ".
    if (line.size() != 6) Refuse(Name, where + "'char' takes exactly one character");
    return static_cast<unsigned char>(line[5]);
  }
  if (line.rfind("code ", 0) == 0) {
    try {
      return std::stoi(line.substr(5));
    } catch (const std::exception&) {
      Refuse(Name, where + "'code' takes a decimal number");
    }
  }
  return std::nullopt;
}

struct Sheet {
  std::array<std::vector<std::string>, GlyphCount> Rows;
  std::array<bool, GlyphCount> Seen{};
};

// Rows collect under the most recent header; a row before any header, a header outside 33..127, or
// a second header for the same code refuses the sheet.
Sheet ReadSheet(const std::string& text) {
  Sheet sheet;
  std::istringstream lines(text);
  std::string raw;
  int lineNumber = 0;
  int current = -1;
  while (std::getline(lines, raw)) {
    ++lineNumber;
    const std::string line = Trimmed(raw);
    // For example "# narrow glyphs" is skipped, while "#.#" is kept as a row.
    if (line.empty() || (line[0] == '#' && line.find_first_not_of("#.") != std::string::npos)) {
      continue;  // blank, or a comment: "# ..." is never a row of only '#' and '.'
    }
    if (const std::optional<int> code = HeaderCode(line, lineNumber)) {
      if (*code < FirstCode || *code >= FirstCode + GlyphCount) {
        Refuse(Name, "line " + std::to_string(lineNumber) + ": code " + std::to_string(*code) +
                         " is outside 33..127");
      }
      current = *code - FirstCode;
      if (sheet.Seen[static_cast<size_t>(current)]) {
        Refuse(Name, Describe(*code) + " is given twice");
      }
      sheet.Seen[static_cast<size_t>(current)] = true;
      continue;
    }
    if (current < 0 || line.find_first_not_of("#.") != std::string::npos) {
      Refuse(Name,
             "line " + std::to_string(lineNumber) + ": expected a header or a row of '#' and '.'");
    }
    sheet.Rows[static_cast<size_t>(current)].push_back(line);
  }
  return sheet;
}

// One record: width byte, then a byte a column with bit r set for a lit pixel on row r.
void AppendRecord(int code, const std::vector<std::string>& rows, std::vector<uint8_t>& glyphs) {
  const int width = RequiredWidth(code);
  // Checks six rows, then every row exactly the required width, then that row 5 stays dark unless
  // the glyph may descend.
  if (rows.size() != Rows) {
    Refuse(Name, Describe(code) + " has " + std::to_string(rows.size()) + " rows, must have 6");
  }
  for (const std::string& row : rows) {
    if (static_cast<int>(row.size()) != width) {
      Refuse(Name, Describe(code) + " is " + std::to_string(row.size()) +
                       " columns wide, must be " + std::to_string(width));
    }
  }
  if (!MayDescend(code) && rows[5].find('#') != std::string::npos) {
    Refuse(Name, Describe(code) + " lights row 5; only , ; Q g j p q y | descend");
  }
  // A column with rows 0 and 5 lit is stored as 1 + 32 = 33.
  glyphs.push_back(static_cast<uint8_t>(width));
  for (int x = 0; x < width; ++x) {
    uint8_t column = 0;
    for (int r = 0; r < Rows; ++r) {
      if (rows[static_cast<size_t>(r)][static_cast<size_t>(x)] == '#') {
        column = static_cast<uint8_t>(column | (1 << r));
      }
    }
    glyphs.push_back(column);
  }
}

}  // namespace

// Adds 5 for each space and, for each glyph, its width plus a one-pixel gap unless it is the last
// character; other codes add nothing, so "Hi" measures 5 + 1 + 1 = 7.
int FontData::TextWidth(const std::string& text) const {
  int width = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const int code = static_cast<unsigned char>(text[i]);
    if (code == ' ') {
      width += 5;
    } else if (code >= FirstCode && code < FirstCode + GlyphCount) {
      width += Width(code) + (i + 1 < text.size() ? 1 : 0);
    }
  }
  return width;
}

FontData LoadFont(const std::string& dir) {
  std::string text;
  try {
    RequirePresent(dir, Name);
    text = tools::ReadTextFile(dir + "/" + Name);
  } catch (const tools::AssetError& error) {
    Refuse(Name, error.what());
  }
  const Sheet sheet = ReadSheet(text);
  FontData font;
  // Index[k] is taken before glyph k's record is appended: '!' starts at 0 and, being 1 wide, puts
  // '"' at 2.
  for (int k = 0; k < GlyphCount; ++k) {
    // Every code needs a header; a code that has one but wrong rows is refused inside
    // AppendRecord.
    if (!sheet.Seen[static_cast<size_t>(k)]) Refuse(Name, Describe(FirstCode + k) + " is missing");
    font.Index.push_back(static_cast<uint16_t>(font.Glyphs.size()));
    AppendRecord(FirstCode + k, sheet.Rows[static_cast<size_t>(k)], font.Glyphs);
  }
  if (font.Glyphs.size() != 472) {
    Refuse(Name, "the glyphs take " + std::to_string(font.Glyphs.size()) + " bytes, not 472");
  }
  return font;
}

}  // namespace quillex::assetc
