#include "outputs/quote.h"

#include <cstdint>

namespace quillex::host {
namespace {

// How one kind of literal writes what must not appear raw.
struct QuoteStyle {
  char quote;
  const char* namedEscapes;  // pairs: the character, then the letter after the backslash
  const char* byteEscape;    // before two hex digits, for a byte that is not a character
  const char* codeEscape;    // before four hex digits, for a control character
};

constexpr QuoteStyle kShell{'\'', "\nn\rr\tt", "\\x", "\\u"};
constexpr QuoteStyle kJson{'"', "\nn\rr\tt\bb\ff", "\\u00", "\\u"};

void Hex(std::string& out, unsigned value, int digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 15];
}

// The length of the well-formed UTF-8 sequence at text[at], or 0.
size_t Utf8Length(const std::string& text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[at + i]); };
  const uint8_t lead = byte(0);
  size_t length = 0;
  uint8_t low = 0x80, high = 0xBF;  // the second byte's range, which rules out overlong forms
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  if (length == 0 || at + length > text.size()) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

// The one escaping routine: C0 and C1 controls, DEL, the quote and the backslash escaped, and a
// byte of the C1 range that is not part of a character, which an 8-bit terminal would obey.
std::string Escaped(const std::string& text, const QuoteStyle& style) {
  std::string out(1, style.quote);
  for (size_t at = 0; at < text.size();) {
    const char c = text[at];
    const auto byte = static_cast<uint8_t>(c);
    if (c == style.quote || c == '\\') {
      out += '\\';
      out += c;
      ++at;
      continue;
    }
    if (byte < 0x20 || byte == 0x7F) {
      const char* named = style.namedEscapes;
      while (*named != '\0' && *named != c) named += 2;
      if (*named != '\0') {
        out += '\\';
        out += named[1];
      } else {
        out += style.byteEscape;
        Hex(out, byte, 2);
      }
      ++at;
      continue;
    }
    if (byte < 0x80) {
      out += c;
      ++at;
      continue;
    }
    const size_t length = Utf8Length(text, at);
    if (length == 0) {
      if (byte <= 0x9F) {
        out += style.byteEscape;
        Hex(out, byte, 2);
      } else {
        out += c;
      }
      ++at;
      continue;
    }
    const auto second = static_cast<uint8_t>(text[at + 1]);
    if (length == 2 && byte == 0xC2 && second <= 0x9F) {
      out += style.codeEscape;
      Hex(out, second, 4);
    } else {
      out.append(text, at, length);
    }
    at += length;
  }
  return out + style.quote;
}

}  // namespace

std::string Quoted(const std::string& text) {
  return Escaped(text, kShell);
}

std::string JsonString(const std::string& text) {
  return Escaped(text, kJson);
}

}  // namespace quillex::host
