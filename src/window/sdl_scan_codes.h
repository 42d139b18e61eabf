// The window's keys as the PC keyboard would send them: set-1 scan codes.
#pragma once
#include <cstdint>
#include <vector>

namespace quillex::host {

// The bytes port 60h would deliver for an SDL scancode (SDL_Scancode's value): the make code,
// or make | 80h on release; extended keys (arrows, right Ctrl...) lead with E0h. Empty for keys
// the PC keyboard does not have.
std::vector<uint8_t> ScanCodeBytes(int sdlScancode, bool release);

}  // namespace quillex::host
