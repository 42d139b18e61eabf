#include "outputs/quote.h"

#include <gtest/gtest.h>

#include <string>

namespace quillex::host {
namespace {

// What a terminal would obey is escaped in both styles; characters, UTF-8 ones included, pass.
TEST(Quote, EscapesWhatATerminalWouldObey) {
  struct Case {
    std::string text;
    const char* quoted;
    const char* json;
  };
  const Case cases[] = {
      {"plain", "'plain'", "\"plain\""},
      {"a\"b\\c'd", "'a\"b\\\\c\\'d'", "\"a\\\"b\\\\c'd\""},
      {"\n\t\r\b\f", "'\\n\\t\\r\\x08\\x0c'", "\"\\n\\t\\r\\b\\f\""},
      {std::string("\x01\x1b]0;x\a\x7f", 8), "'\\x01\\x1b]0;x\\x07\\x7f'",
       "\"\\u0001\\u001b]0;x\\u0007\\u007f\""},
      // C1 controls as UTF-8: CSI, NEL and the first and last of the range.
      {"\xc2\x9b"
       "2J\xc2\x85\xc2\x80\xc2\x9f",
       "'\\u009b2J\\u0085\\u0080\\u009f'", "\"\\u009b2J\\u0085\\u0080\\u009f\""},
      // A stray CSI byte, and one after a lead byte it cannot follow.
      {"\x9b"
       "2J\xe0\x9b",
       "'\\x9b2J\xe0\\x9b'", "\"\\u009b2J\xe0\\u009b\""},
      // Characters whose bytes fall in that range: kept.
      {"\xc2\xa0\xc4\x9b\xe2\x80\x9c\xf0\x9f\x98\x80",
       "'\xc2\xa0\xc4\x9b\xe2\x80\x9c\xf0\x9f\x98\x80'",
       "\"\xc2\xa0\xc4\x9b\xe2\x80\x9c\xf0\x9f\x98\x80\""},
      // Cut short, and an overlong form of CSI: bytes, not characters.
      {"\xc2", "'\xc2'", "\"\xc2\""},
      {"\xe0\x82\x9b", "'\xe0\\x82\\x9b'", "\"\xe0\\u0082\\u009b\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Quoted(c.text), c.quoted);
    EXPECT_EQ(JsonString(c.text), c.json);
  }
}

}  // namespace
}  // namespace quillex::host
