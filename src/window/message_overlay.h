// The window's short messages ("paused", "screenshot saved to ..."), drawn over the scaled
// picture in the show's own lettering. Only the window shows them: they never reach the PC's
// video memory, a screenshot or a recording.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quillex::host {

// A box of 0x00RRGGBB pixels, to be placed at (x, y) from the picture's top left corner.
struct MessageImage {
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

// The message for a picture of the given size: letters grow with the picture; text too wide
// for it loses its middle to "...". Empty for empty text.
MessageImage RenderMessage(const std::string& text, int pictureWidth, int pictureHeight);

}  // namespace quillex::host
