#include "window/sdl_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace quillex::host {
namespace {

TEST(PictureMailbox, HandsOverOnlyNewerPictures) {
  PictureMailbox mailbox;
  auto picture = std::make_unique<Picture>();
  auto taken = std::make_unique<Picture>();
  uint64_t serial = 0;
  EXPECT_FALSE(mailbox.TakeIfNewer(*taken, serial));

  int wakes = 0;
  mailbox.SetWaker([&] { ++wakes; });
  picture->pixels[5] = 1;
  mailbox.Publish(*picture);
  picture->pixels[5] = 2;
  mailbox.Publish(*picture);  // replaces the first: the window skips, never queues
  EXPECT_EQ(wakes, 2);
  ASSERT_TRUE(mailbox.TakeIfNewer(*taken, serial));
  EXPECT_EQ(taken->pixels[5], 2);
  EXPECT_FALSE(mailbox.TakeIfNewer(*taken, serial));

  mailbox.SetWaker(nullptr);
  mailbox.Publish(*picture);
  EXPECT_EQ(wakes, 2);
  EXPECT_TRUE(mailbox.TakeIfNewer(*taken, serial));
}

// SDL picks these when there is no display; a window there would show nothing to anyone.
TEST(SdlWindow, RefusesDriversThatShowNothing) {
  for (const char* driver : {"dummy", "offscreen"}) {
    setenv("SDL_VIDEODRIVER", driver, 1);
    SdlWindow window;
    WindowSettings settings;
    settings.scale = 1;
    const std::string why = window.Open(settings);
    EXPECT_NE(why.find("no display"), std::string::npos) << driver << ": " << why;
    window.Close();
  }
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace quillex::host
