/*
 * Checks the window base class: how Open links windows into the desktop's list, how Done closes a
 * window or hands the pointer a target, and what Draw puts on screen. Desktop.Head is the topmost
 * window; each Prev points one window up toward it and each Next one window down. DrawAllWindows
 * draws from the bottom up, so the head comes last. Draw builds the backdrop in Scratch and runs
 * the window's filter over the interior from Scratch into BackBuffer, where the frame and any
 * overlay also land. A result overlay also sets the filter from the window's age.
 */
#include "windows/window.h"

#include <string>
#include <utility>
#include <vector>

#include "carried/carried.h"
#include "gfx/sprite.h"
#include "support/guarded_test.h"
#include "windows_fixture.h"

namespace quillex::testing {
namespace {

// A function-local static gives every window the same title, whose address the tests compare.
const ShortString& Title() {
  static const ShortString title = ToShortString("W");
  return title;
}

// Records the order in which windows are drawn.
class RecordingWindow : public Window {
 public:
  RecordingWindow(Desktop& desktop, std::string name, std::vector<std::string>& log)
      : Window(desktop), name_(std::move(name)), log_(log) {}
  // Only logs the name, so the order DrawAllWindows visits windows can be read back without
  // pixels.
  void Draw() override { log_.push_back(name_); }

 private:
  std::string name_;
  // Held by reference, so the vector must outlive the window.
  std::vector<std::string>& log_;
};

class WindowTest : public GuardedTest<WindowsFixture> {
 protected:
  // After the rect, Open takes the title, picture, filter, backdrop, overlay and whether the
  // window has a fire area.
  void OpenPlain(Window& window, int16_t x, int16_t y, int16_t w = 60, int16_t h = 40) {
    window.Open(x, y, w, h, &Title(), nullptr, PlainFilter, nullptr, nullptr, false);
  }
  // Done compares this position with the close box.
  void PointAt(int16_t x, int16_t y) {
    pointer.PosX = x;
    pointer.PosY = y;
  }
};

TEST_F(WindowTest, OpeningAnOpenWindowChangesNothing) {
  Window a(desktop);
  Window b(desktop);
  OpenPlain(a, 10, 20);
  OpenPlain(b, 50, 60);
  ticks = 500;
  // Every argument differs from the first Open, and none of them may take effect.
  a.Open(1, 2, 3, 4, nullptr, carried::Picture, EdgeFilter, carried::PlateSprite,
         carried::ResultOverlay, true);
  EXPECT_EQ(a.Created, 100);
  EXPECT_EQ(a.X, 10);
  EXPECT_EQ(a.Y, 20);
  EXPECT_EQ(a.Width, 60);
  EXPECT_EQ(a.Title, &Title());
  EXPECT_EQ(a.Image, nullptr);
  EXPECT_EQ(a.Filter, PlainFilter);
  EXPECT_EQ(a.Overlay, nullptr);
  EXPECT_EQ(a.Fire.X, 0);
  // b was opened later and is the head; a's links still place it below b.
  EXPECT_EQ(desktop.Head, &b);
  EXPECT_EQ(a.Prev, &b);
  EXPECT_EQ(a.Next, nullptr);
}

TEST_F(WindowTest, NewWindowsGoBelowAHeadThatStaysOnTop) {
  Window clock(desktop), a(desktop), b(desktop);
  OpenPlain(clock, 200, 30);
  // Set after opening, so only later Opens see it, and they then insert just below the head.
  clock.StayOnTop = 1;
  OpenPlain(a, 10, 10);
  // The head was alone: only its Next and the new window's links change.
  EXPECT_EQ(desktop.Head, &clock);
  EXPECT_EQ(clock.Prev, nullptr);
  EXPECT_EQ(clock.Next, &a);
  EXPECT_EQ(a.Prev, &clock);
  EXPECT_EQ(a.Next, nullptr);

  OpenPlain(b, 20, 20);
  EXPECT_EQ(desktop.Head, &clock);
  EXPECT_EQ(clock.Next, &b);
  EXPECT_EQ(b.Prev, &clock);
  EXPECT_EQ(b.Next, &a);
  EXPECT_EQ(a.Prev, &b);
  EXPECT_EQ(a.Next, nullptr);
  EXPECT_EQ(b.Alive, 1);
}

TEST_F(WindowTest, WithoutStayOnTopTheNewWindowBecomesTheHead) {
  Window a(desktop), b(desktop);
  OpenPlain(a, 10, 10);
  EXPECT_EQ(desktop.Head, &a);
  EXPECT_EQ(a.Prev, nullptr);
  EXPECT_EQ(a.Next, nullptr);
  OpenPlain(b, 20, 20);
  EXPECT_EQ(desktop.Head, &b);
  EXPECT_EQ(b.Prev, nullptr);
  EXPECT_EQ(b.Next, &a);
  EXPECT_EQ(a.Prev, &b);
}

TEST_F(WindowTest, DrawingRunsBottomToTop) {
  std::vector<std::string> log;
  RecordingWindow clock(desktop, "Clock", log), a(desktop, "A", log), b(desktop, "B", log);
  DrawAllWindows(desktop);  // empty list
  EXPECT_TRUE(log.empty());
  OpenPlain(clock, 200, 30);
  clock.StayOnTop = 1;
  OpenPlain(a, 10, 10);
  OpenPlain(b, 20, 20);
  DrawAllWindows(desktop);
  // A and B lie below the clock, with A at the bottom, so A is drawn first and the head last.
  EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "Clock"}));
}

TEST_F(WindowTest, CloseBoxCorners) {
  struct Case {
    int dx, dy;
    bool closes;
  };
  // The close box takes offsets 3 to 10 from the top-left corner on both axes, edges included; 2
  // and 11 miss.
  for (const Case& c : {Case{3, 3, true}, Case{10, 10, true}, Case{3, 10, true}, Case{10, 3, true},
                        Case{11, 5, false}, Case{2, 5, false}, Case{5, 11, false}}) {
    // Each round's window dies at the end of the loop body, so the list is cleared before it could
    // point at a dead window.
    desktop.Head = nullptr;
    Window w(desktop);
    OpenPlain(w, 40, 50);
    PointAt(static_cast<int16_t>(40 + c.dx), static_cast<int16_t>(50 + c.dy));
    w.Done();
    EXPECT_EQ(w.Alive, c.closes ? 0 : 1) << c.dx << "," << c.dy;
    EXPECT_EQ(desktop.Head, c.closes ? nullptr : &w);
  }
}

TEST_F(WindowTest, OneHandOverPerWanderingTarget) {
  Window a(desktop), b(desktop);
  OpenPlain(a, 40, 50);
  OpenPlain(b, 140, 60);
  // The pointer lies far from both close boxes, so neither window closes; only the hand-over is
  // under test.
  pointer.ClosePending = true;
  a.Done();
  // 47, 57 is 7 right and 7 down from a's corner, inside its close box.
  EXPECT_EQ(pointer.TargetX.load(), 47);
  EXPECT_EQ(pointer.TargetY.load(), 57);
  // Taking the target clears the flag, so b finds it spent.
  EXPECT_FALSE(pointer.ClosePending.load());
  b.Done();  // same frame: the pointer is taken
  EXPECT_EQ(pointer.TargetX.load(), 47);
  EXPECT_EQ(pointer.TargetY.load(), 57);
  EXPECT_EQ(a.Alive, 1);
  EXPECT_EQ(b.Alive, 1);
}

TEST_F(WindowTest, ClosedWindowLeavesClosePendingAlone) {
  Window a(desktop);
  pointer.ClosePending = true;
  a.Done();
  EXPECT_TRUE(pointer.ClosePending.load());
  OpenPlain(a, 40, 50);
  PointAt(43, 53);
  a.Done();  // closes; the hand-over is not spent
  EXPECT_EQ(a.Alive, 0);
  EXPECT_TRUE(pointer.ClosePending.load());
}

TEST_F(WindowTest, UnlinkingTheHeadAndTheBottom) {
  Window top(desktop), middle(desktop), bottom(desktop);
  OpenPlain(bottom, 10, 10);
  OpenPlain(middle, 80, 10);
  OpenPlain(top, 150, 10);

  PointAt(153, 13);
  top.Done();
  EXPECT_EQ(desktop.Head, &middle);
  EXPECT_EQ(middle.Prev, nullptr);
  EXPECT_EQ(top.Next, &middle);  // a closed window keeps its own links

  PointAt(13, 13);
  bottom.Done();
  EXPECT_EQ(desktop.Head, &middle);
  EXPECT_EQ(middle.Next, nullptr);
  EXPECT_EQ(bottom.Prev, &middle);

  Window a(desktop);
  OpenPlain(a, 200, 100);  // between two others: both neighbours relink
  Window c(desktop);
  OpenPlain(c, 250, 100);
  PointAt(203, 103);
  // a lies between c above and middle below, so closing it joins those two.
  a.Done();
  EXPECT_EQ(c.Next, &middle);
  EXPECT_EQ(middle.Prev, &c);
}

// Reopened on top, the window must not keep the link to the window that was above it.
TEST_F(WindowTest, AWindowOpenedAgainHeadsAWellFormedList) {
  std::vector<std::string> log;
  RecordingWindow a(desktop, "A", log), b(desktop, "B", log);
  OpenPlain(a, 10, 10);
  OpenPlain(b, 100, 10);
  PointAt(13, 13);
  a.Done();
  // As the bottom window, a kept Prev = b after closing; reopened as head it must drop that link.
  OpenPlain(a, 10, 10);
  EXPECT_EQ(desktop.Head, &a);
  ASSERT_EQ(a.Prev, nullptr);  // else drawing would never end
  EXPECT_EQ(a.Next, &b);
  EXPECT_EQ(b.Prev, &a);
  EXPECT_EQ(b.Next, nullptr);
  DrawAllWindows(desktop);
  EXPECT_EQ(log, (std::vector<std::string>{"B", "A"}));
}

TEST_F(WindowTest, ClosingRestoresTheDesktopAndColdensTheFire) {
  Window w(desktop);
  w.Open(40, 50, 100, 70, &Title(), nullptr, PlainFilter, nullptr, nullptr, true);
  // The fire area is inset by 3: X = 40 + 3, Width = 100 - 6, Height = 70 - 6, and Bottom = 50 +
  // 70 - 4 = 116.
  EXPECT_EQ(w.Fire.X, 43);
  EXPECT_EQ(w.Fire.Bottom, 116);
  EXPECT_EQ(w.Fire.Width, 94);
  EXPECT_EQ(w.Fire.Height, 64);
  // These fills differ from what closing writes, so the restored and reset areas stand out.
  std::fill(fire.begin(), fire.end(), 215);
  std::fill(back.begin(), back.end(), 9);
  PointAt(45, 55);
  w.Done();
  for (int y = 48; y <= 122; ++y) {
    for (int x = 38; x <= 142; ++x) {
      const bool area = x >= 40 && x < 140 && y >= 50 && y < 120;
      const bool heat = x >= 40 && x < 140 && y >= 50 && y <= 120;  // Height + 1 rows
      // The window's area gets the background's 1 back, and the fire over its columns returns to
      // the fire buffer's starting 204, one row further down than the area.
      ASSERT_EQ(At(back, x, y), area ? 1 : 9) << x << "," << y;
      ASSERT_EQ(At(fire, x, y), heat ? 204 : 215) << x << "," << y;
    }
  }
}

TEST_F(WindowTest, WindowWithoutFireLeavesTheHeatAlone) {
  Window w(desktop);
  OpenPlain(w, 40, 50);
  std::fill(fire.begin(), fire.end(), 215);
  PointAt(45, 55);
  w.Done();
  EXPECT_EQ(w.Alive, 0);
  // Opened without fire, so closing leaves the fire buffer at 215.
  EXPECT_EQ(At(fire, 50, 60), 215);
}

TEST_F(WindowTest, TallBackdropStartsAboveTheWindow) {
  // A 4-byte size header followed by 103 by 85 pixels of colour 77.
  std::vector<uint8_t> plate(4 + 103 * 85, 77);
  SetSpriteSize(plate.data(), 103, 85);
  Window w(desktop);
  // The 85-row backdrop is taller than the 70-row window, so it starts 7 rows above y = 128, at
  // 121; its columns run from 196 to 298.
  w.Open(192, 128, 110, 70, &Title(), nullptr, PlainFilter, plate.data(), nullptr, false);
  w.Draw();
  EXPECT_EQ(At(scratch, 196, 121), 77);  // (70 - 85) / 2 = -7
  EXPECT_EQ(At(scratch, 195, 121), 0);
  EXPECT_EQ(At(scratch, 196, 120), 0);
  EXPECT_EQ(At(scratch, 298, 121), 77);
  EXPECT_EQ(At(scratch, 299, 121), 0);
  // Without a picture the backdrop never reaches the visible frame.
  EXPECT_EQ(At(back, 240, 160), 226);
  EXPECT_EQ(screens.DrawTarget.load(), screens.Scratch);
}

int filterRuns = 0;
void CountingFilter(const ColourTables& tables, int16_t x, int16_t y, int16_t width, int16_t height,
                    const uint8_t* source, uint8_t* destination) {
  // Counts calls in a global, then defers to PlainFilter, so the pixels stay those of the plain
  // filter.
  ++filterRuns;
  PlainFilter(tables, x, y, width, height, source, destination);
}

TEST_F(WindowTest, PictureGoesThroughTheFilterIntoTheFrame) {
  std::vector<uint8_t> picture(4 + 8 * 6, 150);
  SetSpriteSize(picture.data(), 8, 6);
  Window w(desktop);
  // The interior runs over x 44 to 95 and y 62 to 85, so the 8 by 6 picture centres on 44 + 26 =
  // 70 and 62 + 12 = 74.
  w.Open(40, 50, 60, 40, &Title(), picture.data(), CountingFilter, nullptr, nullptr, false);
  filterRuns = 0;
  w.Draw();
  EXPECT_EQ(filterRuns, 1);
  EXPECT_EQ(At(back, 70, 74), 150);  // centred on (70, 74)
  EXPECT_EQ(At(back, 44, 62), 226);  // interior corner, through the filter
  EXPECT_EQ(screens.DrawTarget.load(), screens.Scratch);
}

struct FilterCall {
  int16_t x, y, width, height;
  const uint8_t* source = nullptr;
  uint8_t* destination = nullptr;
  // Defaulted equality compares all six fields, so one vector comparison checks both the call
  // count and every argument.
  bool operator==(const FilterCall&) const = default;
};
std::vector<FilterCall> filterCalls;
void RecordingFilter(const ColourTables&, int16_t x, int16_t y, int16_t width, int16_t height,
                     const uint8_t* source, uint8_t* destination) {
  filterCalls.push_back({x, y, width, height, source, destination});
}

// The interior inside the frame and below the title bar: 4 in from the sides, 12 down from the
// top and 4 up from the bottom, from Scratch to BackBuffer; the show's five picture windows.
TEST_F(WindowTest, TheFilterRunsOverTheInterior) {
  struct Case {
    int16_t x, y, width, height;
    FilterCall expected;
  };
  std::vector<uint8_t> picture(4 + 8 * 6, 150);
  SetSpriteSize(picture.data(), 8, 6);
  // Each expected rect is x + 4, y + 12, width - 8, height - 16: 40, 15, 240, 175 gives 44, 27,
  // 232, 159.
  for (const Case& c :
       {Case{40, 15, 240, 175, {44, 27, 232, 159}}, Case{48, 30, 110, 70, {52, 42, 102, 54}},
        Case{160, 100, 110, 70, {164, 112, 102, 54}}, Case{176, 114, 110, 70, {180, 126, 102, 54}},
        Case{192, 128, 110, 70, {196, 140, 102, 54}}}) {
    desktop.Head = nullptr;
    Window w(desktop);
    w.Open(c.x, c.y, c.width, c.height, &Title(), picture.data(), RecordingFilter, nullptr, nullptr,
           false);
    filterCalls.clear();
    w.Draw();
    FilterCall expected = c.expected;
    expected.source = scratch.data();
    expected.destination = back.data();
    EXPECT_EQ(filterCalls, std::vector<FilterCall>{expected}) << c.x << "," << c.y;
  }
}

// Which filter ran, told by its output where the overlay's opening shows the interior: the
// one chosen at an age shows from the next frame.
TEST_F(WindowTest, TheResultFilterChangesOneFrameLate) {
  // Synthetic tables and a varied picture make the four filters give different output inside the
  // opening.
  for (int i = 0; i < 256; ++i) tables.IndexToGrey[i] = static_cast<uint8_t>(255 - i);
  for (int k = 0; k < 155; ++k) tables.EdgeRamp[k] = static_cast<uint8_t>(k);
  std::vector<uint8_t> cube(32768);
  for (size_t c = 0; c < cube.size(); ++c) cube[c] = static_cast<uint8_t>((c * 2654435761u) >> 24);
  tables.ColourCube = cube.data();
  std::vector<uint8_t> picture(4 + 60 * 40);
  SetSpriteSize(picture.data(), 60, 40);
  for (size_t i = 4; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 37 % 200);

  const std::pair<const char*, ContentFilter> filters[] = {
      {"plain", PlainFilter}, {"blur", BlurFilter}, {"grey", GreyFilter}, {"edge", EdgeFilter}};
  // Reruns each filter over the same interior and Scratch into a copy of BackBuffer, then names
  // every filter whose result matches the drawn pixels inside the opening, joined by plus signs.
  auto whichRan = [&]() {
    std::string ran;
    for (const auto& [name, filter] : filters) {
      GuardedBlock output(back.Bytes());
      filter(tables, 52, 42, 102, 54, scratch.data(), output.data());
      bool same = true;
      // Rows 52 to 85 and columns 64 to 141, measured from the overlay's placement 3 right and 11
      // down from the window's corner.
      for (int y = 30 + 11 + 11; y <= 30 + 11 + 44 && same; ++y) {
        for (int x = 48 + 3 + 13; x <= 48 + 3 + 90 && same; ++x) {
          same = output.at(x, y) == back.at(x, y);
        }
      }
      if (same) ran += (ran.empty() ? "" : "+") + std::string(name);
    }
    return ran;
  };
  ticks = 100;
  Window w(desktop);
  w.Open(48, 30, 110, 70, &Title(), picture.data(), PlainFilter, nullptr, carried::ResultOverlay,
         false);
  // The schedule switches at 80, 161 and 241, and each change shows here one age later.
  const std::pair<uint16_t, const char*> frames[] = {{79, "plain"}, {80, "plain"}, {81, "blur"},
                                                     {160, "blur"}, {161, "blur"}, {162, "grey"},
                                                     {240, "grey"}, {241, "grey"}, {242, "edge"}};
  for (const auto& [age, ran] : frames) {
    ticks = static_cast<uint16_t>(100 + age);
    w.Draw();
    EXPECT_EQ(whichRan(), ran) << "age " << age;
  }
}

struct AgeCase {
  uint16_t age;
  ContentFilter filter;
  uint16_t bar;
};

TEST_F(WindowTest, ResultOverlayScheduleByAge) {
  // The window opens with EdgeFilter yet reads PlainFilter at age 0, so the result overlay sets
  // Filter from the age alone. The bar lengths match age / 16 capped at 15: 79 gives 4, 80 gives
  // 5, and 240 and 60000 give 15.
  for (const AgeCase& c :
       {AgeCase{0, PlainFilter, 0}, AgeCase{15, PlainFilter, 0}, AgeCase{16, PlainFilter, 1},
        AgeCase{79, PlainFilter, 4}, AgeCase{80, BlurFilter, 5}, AgeCase{160, BlurFilter, 10},
        AgeCase{161, GreyFilter, 10}, AgeCase{239, GreyFilter, 14}, AgeCase{240, GreyFilter, 15},
        AgeCase{241, EdgeFilter, 15}, AgeCase{60000, EdgeFilter, 15}}) {
    desktop.Head = nullptr;
    // Cleared each round, so bar pixels from an earlier age cannot pass for this one.
    std::fill(back.begin(), back.end(), 0);
    ticks = 100;
    Window w(desktop);
    w.Open(48, 30, 110, 70, &Title(), nullptr, EdgeFilter, nullptr, carried::ResultOverlay, false);
    ticks = static_cast<uint16_t>(100 + c.age);
    w.Draw();
    EXPECT_EQ(w.Filter, c.filter) << "age " << c.age;
    EXPECT_EQ(ResultBarLength(c.age), c.bar) << "age " << c.age;
    // Past the bar the overlay (or the interior under its opening) shows.
    const uint8_t* overlay = SpritePixels(carried::ResultOverlay);
    for (int k = 0; k < 15; ++k) {
      // The overlay is 104 wide after its 4-byte header, so this is its pixel (14 + k, 4), drawn
      // at window offset (17 + k, 15): the overlay sits 3 right and 11 down from the corner.
      const uint8_t under = overlay[4 * 104 + 14 + k];
      // Bar pixels are 238; beyond the bar each pixel is the overlay's own byte, or the interior
      // fill 226 where that byte is the transparent 255.
      const uint8_t expected = k < c.bar ? 238 : (under != 255 ? under : 226);
      EXPECT_EQ(At(back, 48 + 17 + k, 30 + 15), expected) << "age " << c.age << " k " << k;
    }
    EXPECT_EQ(screens.DrawTarget.load(), screens.Scratch);
  }
}

TEST_F(WindowTest, OtherOverlaysKeepTheirFilter) {
  std::vector<uint8_t> overlay(4 + 104 * 56, 255);
  SetSpriteSize(overlay.data(), 104, 56);
  Window w(desktop);
  // A fully transparent overlay other than the result overlay; at age 100, where the result
  // overlay would choose blur, Filter stays EdgeFilter.
  w.Open(48, 30, 110, 70, &Title(), nullptr, EdgeFilter, nullptr, overlay.data(), false);
  ticks = 200;
  w.Draw();
  EXPECT_EQ(w.Filter, EdgeFilter);
  EXPECT_EQ(At(back, 48 + 17, 30 + 15), 226);
}

}  // namespace
}  // namespace quillex::testing
