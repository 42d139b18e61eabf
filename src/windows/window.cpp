/*
 * Keeps open windows in a doubly linked list headed by Desktop::Head, top window first, and paints
 * and closes them. Open records geometry and content, then links the window in. Draw paints the
 * frame, then an optional backdrop, then a distorted image with its fire strip and filter, then an
 * optional overlay. Done waits for the pointer to reach the close box before unlinking and
 * restoring the background. DrawAllWindows walks the list bottom to top, so upper windows paint
 * over lower ones.
 */
#include "windows/window.h"

#include "carried/carried.h"
#include "carried/colours.h"
#include "gfx/primitives.h"
#include "gfx/sprite.h"

namespace quillex {

namespace {

constexpr uint8_t Cold = colours::FireCold;
constexpr uint8_t BarColour = colours::ProgressBar;
constexpr int16_t TallestFire = 64;

int16_t Add(int16_t a, int b) {
  return static_cast<int16_t>(a + b);
}

// The head keeps its place while it stays on top; everything else opens on top.
void Insert(Window*& head, Window& window) {
  // Only the head's flag is checked: a window opened under a stay-on-top head goes directly below
  // it, whatever its own flag.
  if (head != nullptr && head->StayOnTop != 0) {
    window.Next = head->Next;
    window.Prev = head;
    if (head->Next != nullptr) head->Next->Prev = &window;
    head->Next = &window;
    return;
  }
  window.Next = head;
  window.Prev = nullptr;  // a window opened again still holds the link it had when closed
  if (head != nullptr) head->Prev = &window;
  head = &window;
}

// The closed window keeps its own links.
void Unlink(Window*& head, Window& window) {
  if (head == &window) {
    head = window.Next;
    if (head != nullptr) head->Prev = nullptr;
    return;
  }
  // Requires the window to be in the list, since a window other than the head must have a Prev
  // here.
  window.Prev->Next = window.Next;
  if (window.Next != nullptr) window.Next->Prev = window.Prev;
}

}  // namespace

ContentFilter ResultFilterForAge(uint16_t age) {
  // Ages 0 to 79 give plain, 80 to 160 blur, 161 to 240 grey, and 241 and above edges.
  if (age < 80) return PlainFilter;
  if (age <= 160) return BlurFilter;
  if (age <= 240) return GreyFilter;
  return EdgeFilter;
}

uint16_t ResultBarLength(uint16_t age) {
  // For example, age 100 gives 6, and any age from 240 up gives 15.
  const uint16_t length = age / 16;
  return length < 15 ? length : 15;
}

Rect Window::CloseBox() const {
  return {Add(X, 3), Add(Y, 3), Add(X, 10), Add(Y, 10)};
}

void Window::Open(int16_t x, int16_t y, int16_t width, int16_t height, const ShortString* title,
                  const uint8_t* image, ContentFilter filter, const uint8_t* backdrop,
                  const uint8_t* overlay, bool fire) {
  if (Alive != 0) return;
  Created = desktop_.ticks.load(std::memory_order_relaxed);
  X = x;
  Y = y;
  Width = width;
  Height = height;
  Title = title;
  Image = image;
  Filter = filter;
  Backdrop = backdrop;
  Overlay = overlay;
  if (fire) {
    // Strip height is capped at 64: Height 100 gives min(94, 64) = 64, and Height 40 gives 34.
    Fire.Init(desktop_.screens.FireBuffer, Add(x, 3), Add(y, height - 4), Add(width, -6),
              Min(Add(height, -6), TallestFire));
  }
  // The window is linked before Alive is set. The early return on Alive is what keeps a window
  // from being inserted twice.
  Insert(desktop_.Head, *this);
  Alive = 1;
}

void Window::Done() {
  if (Alive == 0) return;
  const Rect box = CloseBox();
  Pointer& pointer = desktop_.pointer;
  // Two separate loads, as the tick may move the pointer between them.
  const int16_t px = pointer.PosX.load(std::memory_order_relaxed);
  const int16_t py = pointer.PosY.load(std::memory_order_relaxed);
  // Until the pointer stands on the box, each call only turns a pending close request into a
  // pointer target at the box centre. It clears the request either way.
  if (!PointInRect(px, py, box)) {
    if (pointer.ClosePending.load(std::memory_order_relaxed)) {
      const Point centre = RectCentre(box);
      pointer.SetTarget(centre.x, centre.y);
    }
    pointer.ClosePending.store(false, std::memory_order_relaxed);
    return;
  }

  Unlink(desktop_.Head, *this);
  Screens& screens = desktop_.screens;
  CopyRect(X, Y, Width, Height, screens.Background, screens.BackBuffer);
  ReportWork(screens, Work::CopyBytes, static_cast<uint32_t>(Width * Height));
  if (Fire.X != 0) {
    // Height + 1 rows, Y through Y + Height, matching the Width * (Height + 1) bytes reported
    // below.
    for (int row = 0; row <= Height; ++row) {
      FillBlock(screens.FireBuffer, PixelOffset(X, Y + row), static_cast<uint16_t>(Width), Cold);
    }
    ReportWork(screens, Work::FillBytes, static_cast<uint32_t>(Width * (Height + 1)));
  }
  Alive = 0;
}

void Window::Draw() {
  Screens& screens = desktop_.screens;
  {
    DrawTargetSwitch toBack(screens, screens.BackBuffer);
    DrawWindowFrame(screens, X, Y, Width, Height, *Title);
  }
  // The frame goes both into BackBuffer and into whatever target was current before the scoped
  // switch.
  DrawWindowFrame(screens, X, Y, Width, Height, *Title);

  if (Backdrop != nullptr) {
    // Signed halving, truncating toward zero: a backdrop taller than the window starts above it.
    const auto dx = static_cast<int16_t>((Width - SpriteWidth(Backdrop)) / 2);
    const auto dy = static_cast<int16_t>((Height - SpriteHeight(Backdrop)) / 2);
    DrawSprite(screens, Add(X, 1 + dx), Add(Y, dy), Backdrop);
  }
  if (Image != nullptr) {
    DrawDistorted(desktop_.distortion, Add(X, Width / 2), Add(Y, Height / 2 + 4), Image,
                  screens.DrawTarget.load(std::memory_order_relaxed));
    ReportWork(screens, Work::DistortedPixels, SpriteArea(Image));
    Fire.Update(screens, desktop_.random);
    // The filter moves the interior from Scratch into BackBuffer, inset 4 at the sides, 12 at the
    // top and 4 at the bottom.
    Filter(desktop_.tables, Add(X, 4), Add(Y, 12), Add(Width, -8), Add(Height, -16),
           screens.Scratch, screens.BackBuffer);
    ReportFilterWork(screens, Filter, Add(Width, -8), Add(Height, -16));
  }
  if (Overlay == nullptr) return;

  DrawTargetSwitch toBack(screens, screens.BackBuffer);
  DrawSprite(screens, Add(X, 3), Add(Y, 11), Overlay);
  if (Overlay == carried::ResultOverlay) {
    const auto age =
        static_cast<uint16_t>(desktop_.ticks.load(std::memory_order_relaxed) - Created);
    // This frame's filter has already run: the new one shows from the next frame.
    Filter = ResultFilterForAge(age);
    FillBlock(screens.BackBuffer, PixelOffset(X + 17, Y + 15), ResultBarLength(age), BarColour);
    ReportWork(screens, Work::FillBytes, ResultBarLength(age));
  }
}

void DrawAllWindows(Desktop& desktop) {
  // Head is the top window, so the walk first runs to the bottom and then draws upward. For A, B,
  // C from the head, C is drawn first and A last.
  Window* window = desktop.Head;
  if (window == nullptr) return;
  while (window->Next != nullptr) window = window->Next;
  for (; window != nullptr; window = window->Prev) window->Draw();
}

}  // namespace quillex
