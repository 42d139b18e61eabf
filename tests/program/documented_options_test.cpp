// --help, the manual page and README are three places a user looks up an option; they must agree.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "program/options.h"
#include "support/files.h"

namespace quillex::host {
namespace {

using Names = std::set<std::string>;

std::string ReadSource(const std::string& name) {
  return testing::ReadFile(std::string(QUILLEX_SOURCE_DIR) + "/" + name);
}

bool StartsAWord(const std::string& text, size_t at) {
  return at == 0 || std::string_view(" \t\n([|,\"").find(text[at - 1]) != std::string_view::npos;
}

bool EndsAWord(const std::string& text, size_t at) {
  return at == text.size() ||
         std::string_view(" \t\n,|)]\"").find(text[at]) != std::string_view::npos;
}

// --long and -s spellings standing alone (-s only when asked: "-t NNNNN" in a file name is none).
Names OptionsIn(const std::string& text, bool withShort) {
  const auto charAt = [&](size_t at) { return at < text.size() ? text[at] : '\0'; };
  const auto lower = [&](size_t at) { return charAt(at) >= 'a' && charAt(at) <= 'z'; };
  const auto nameChar = [&](size_t at) {
    return lower(at) || (charAt(at) >= '0' && charAt(at) <= '9') || charAt(at) == '-';
  };
  const auto letter = [&](size_t at) {
    return lower(at) || (charAt(at) >= 'A' && charAt(at) <= 'Z');
  };
  Names names;
  for (size_t at = text.find('-'); at != std::string::npos; at = text.find('-', at + 1)) {
    if (!StartsAWord(text, at)) continue;
    if (charAt(at + 1) == '-' && lower(at + 2)) {
      size_t end = at + 2;
      while (nameChar(end)) ++end;
      names.insert(text.substr(at, end - at));
      at = end - 1;
    } else if (withShort && letter(at + 1) && EndsAWord(text, at + 2)) {
      names.insert(text.substr(at, 2));
    }
  }
  return names;
}

// The text from the line that starts with `from` up to the next line that starts with `to`.
std::string Section(const std::string& text, const std::string& from, const std::string& to) {
  const size_t start = text.find("\n" + from);
  if (start == std::string::npos) return "";
  const size_t end = text.find("\n" + to, start + 1);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// roff writes a hyphen-minus as \-.
std::string Unescaped(std::string roff) {
  for (size_t at = roff.find("\\-"); at != std::string::npos; at = roff.find("\\-", at)) {
    roff.erase(at, 1);
  }
  return roff;
}

// The tag lines of the manual's OPTIONS section: the line after each .TP.
std::string ManualOptionTags(const std::string& manual) {
  std::istringstream lines(Section(Unescaped(manual), ".SH OPTIONS", ".SH "));
  std::string tags;
  bool afterTp = false;
  for (std::string line; std::getline(lines, line);) {
    if (afterTp) tags += line + "\n";
    afterTp = line == ".TP";
  }
  return tags;
}

std::string Listed(const Names& names) {
  std::string list;
  for (const std::string& name : names) list += " " + name;
  return list.empty() ? " (none)" : list;
}

void ExpectSameNames(const Names& help, const Names& other, const std::string& where) {
  Names missing, unknown;
  for (const std::string& name : help) {
    if (!other.contains(name)) missing.insert(name);
  }
  for (const std::string& name : other) {
    if (!help.contains(name)) unknown.insert(name);
  }
  EXPECT_TRUE(missing.empty()) << where << " does not describe" << Listed(missing);
  EXPECT_TRUE(unknown.empty()) << where
                               << " names options --help does not know:" << Listed(unknown);
}

TEST(DocumentedOptions, HelpManualAndReadmeNameTheSameOptions) {
  const Names help = OptionsIn(UsageText(), true);
  ASSERT_TRUE(help.contains("--headless") && help.contains("-h")) << Listed(help);

  const std::string manual = ReadSource("packaging/quillex.6.in");
  ASSERT_FALSE(manual.empty()) << "packaging/quillex.6.in not found";
  ExpectSameNames(help, OptionsIn(ManualOptionTags(manual), true),
                  "the manual page's OPTIONS section");
  // Elsewhere in the manual (synopsis, examples) an option may be left out, never made up.
  Names unknown;
  for (const std::string& name : OptionsIn(Unescaped(manual), false)) {
    if (!help.contains(name)) unknown.insert(name);
  }
  EXPECT_TRUE(unknown.empty()) << "the manual page names options --help does not know:"
                               << Listed(unknown);

  const std::string readme = ReadSource("README.md");
  ASSERT_FALSE(readme.empty()) << "README.md not found";
  ExpectSameNames(help, OptionsIn(Section(readme, "## Command line", "## "), true),
                  "README's Command line section");
}

}  // namespace
}  // namespace quillex::host
