// Echoing what the user typed without letting it steer the terminal.
#pragma once
#include <string>

namespace quillex::host {

// The text in single quotes, control characters as C escapes (\n, \t, \x1b), so a crafted
// argument cannot move the cursor or split a message over two lines.
std::string Quoted(const std::string& text);

}  // namespace quillex::host
