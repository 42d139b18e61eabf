// Echoing what the user typed without letting it steer the terminal.
#pragma once
#include <string>

namespace quillex::host {

// The text in single quotes, control characters as C escapes (\n, \t, \x1b; \u0085 for a C1
// control in UTF-8, \x9b for a stray byte of that range), so a crafted argument cannot move the
// cursor or split a message over two lines.
std::string Quoted(const std::string& text);

// A JSON string literal, quotes included, with the same characters escaped the JSON way.
std::string JsonString(const std::string& text);

}  // namespace quillex::host
