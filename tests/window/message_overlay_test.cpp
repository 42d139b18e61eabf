#include "window/message_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "window/display_check.h"

namespace quillex::host {
namespace {

// The columns of the image that hold text (any pixel lighter than the border).
int LitColumns(const MessageImage& image) {
  int lit = 0;
  for (int x = 0; x < image.width; ++x) {
    bool any = false;
    for (int y = 0; y < image.height && !any; ++y) {
      any = image.pixels[size_t(y) * image.width + x] == 0xF0F0F0;
    }
    lit += any ? 1 : 0;
  }
  return lit;
}

// Letters grow with the picture in whole steps; the box stays inside the picture at its top
// left; nothing at all for no text.
TEST(MessageOverlay, GrowsWithThePictureAndStaysInside) {
  EXPECT_TRUE(RenderMessage("", 960, 720).pixels.empty());
  const MessageImage small = RenderMessage("paused", 320, 240);
  const MessageImage large = RenderMessage("paused", 960, 720);
  ASSERT_FALSE(small.pixels.empty());
  EXPECT_EQ(large.width, 3 * small.width);
  EXPECT_EQ(large.height, 3 * small.height);
  EXPECT_EQ(large.x, 3 * small.x);
  EXPECT_EQ(LitColumns(large), 3 * LitColumns(small));
  for (const auto& [w, h] : {std::pair{320, 240}, {640, 480}, {1440, 1080}, {7680, 4320}}) {
    const MessageImage image = RenderMessage("full screen on", w, h);
    EXPECT_LE(image.x + image.width, w);
    EXPECT_LE(image.y + image.height, h / 4) << "near the top";
    EXPECT_EQ(image.pixels.size(), size_t(image.width) * image.height);
  }
}

// A message too wide for the picture keeps its start and its end (the file name) and loses
// its middle; characters the font lacks show as one '?' each.
TEST(MessageOverlay, LongTextLosesItsMiddle) {
  const std::string path(200, 'a');
  const std::string text = "screenshot saved to '/" + path + "/quillex-t00042.png'";
  const MessageImage image = RenderMessage(text, 320, 240);
  ASSERT_FALSE(image.pixels.empty());
  EXPECT_LE(image.x + image.width, 320);
  EXPECT_GT(image.width, 320 / 2) << "uses the room there is";
  // The same width whatever the characters outside the font, one '?' for a sequence.
  EXPECT_EQ(RenderMessage("x\xc3\xa9y", 960, 720).width, RenderMessage("x?y", 960, 720).width);
  EXPECT_EQ(RenderMessage("x\x1by", 960, 720).pixels, RenderMessage("x?y", 960, 720).pixels);
}

TEST(WindowTitle, HoldsNoControlCharacters) {
  EXPECT_EQ(WithoutControls("a\x1b]0;PWNED\a\nb\x7f"), "a?]0;PWNED??b?");
  EXPECT_EQ(WithoutControls("c1 \xc2\x9b x \x9b \xc2\xa0 \xe2\x80\x94"),
            "c1 ? x ? \xc2\xa0 \xe2\x80\x94");
  EXPECT_EQ(WithoutControls("\xe2\x80\x9b\xe2\x80"), "\xe2\x80\x9b??") << "0x9B inside a character";
}

}  // namespace
}  // namespace quillex::host
