// Why a named display cannot be had, found before SDL tries (whose drivers would print their
// own complaints and then report only the last of them).
#pragma once
#include <string>

namespace quillex::host {

// Empty when the X display named by DISPLAY (or the Wayland one) can be opened, or when
// nothing is named; otherwise one line: which display and why.
std::string UnreachableDisplay();

// The text with control characters (C0, DEL, C1) and bytes outside UTF-8 (a lone 0x9B is read as
// a control by some terminals) replaced by '?', for a window title or a message that must stay on
// one line.
std::string WithoutControls(const std::string& text);

}  // namespace quillex::host
