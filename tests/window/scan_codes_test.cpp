/*
 * Checks ScanCodeBytes against a table: a release sets bit 7 of the make code (Escape 0x01 becomes
 * 0x81), an extended key such as Up is preceded by 0xE0, and a key with no code gives no bytes.
 */
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include "window/sdl_scan_codes.h"

namespace quillex::host {
namespace {

TEST(ScanCodes, MakeBreakAndExtendedKeys) {
  struct Case {
    SDL_Scancode key;
    bool release;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {SDL_SCANCODE_ESCAPE, false, {0x01}},  {SDL_SCANCODE_ESCAPE, true, {0x81}},
      {SDL_SCANCODE_A, false, {0x1E}},       {SDL_SCANCODE_Z, true, {0xAC}},
      {SDL_SCANCODE_1, false, {0x02}},       {SDL_SCANCODE_0, false, {0x0B}},
      {SDL_SCANCODE_SPACE, false, {0x39}},   {SDL_SCANCODE_RETURN, false, {0x1C}},
      {SDL_SCANCODE_F12, false, {0x58}},     {SDL_SCANCODE_UP, false, {0xE0, 0x48}},
      {SDL_SCANCODE_UP, true, {0xE0, 0xC8}}, {SDL_SCANCODE_KP_ENTER, false, {0xE0, 0x1C}},
      {SDL_SCANCODE_APPLICATION, false, {}},
  };
  // The message names the key and whether it was released, so a failure points at its row.
  for (const Case& c : cases) {
    EXPECT_EQ(ScanCodeBytes(c.key, c.release), c.bytes) << c.key << " release " << c.release;
  }
}

}  // namespace
}  // namespace quillex::host
