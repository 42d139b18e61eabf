// A mock desktop window: frame, title bar, close box, and an interior composed in Scratch and
// moved into BackBuffer through its content filter. Open windows form the z-ordered list
// Desktop::Head.
#pragma once
#include <cstdint>

#include "gfx/font.h"
#include "imaging/filters.h"
#include "windows/desktop.h"
#include "windows/fire_strip.h"
#include "windows/frame_drawing.h"
#include "windows/show_object.h"

namespace quillex {

class Window : public ShowObject {
 public:
  explicit Window(Desktop& desktop) : desktop_(desktop) {}

  Window* Next = nullptr;  // below
  Window* Prev = nullptr;  // above
  uint8_t Alive = 0;
  uint16_t Created = 0;
  int16_t X = 0, Y = 0, Width = 0, Height = 0;
  const ShortString* Title = nullptr;
  const uint8_t* Image = nullptr;
  ContentFilter Filter = nullptr;
  const uint8_t* Backdrop = nullptr;
  const uint8_t* Overlay = nullptr;
  FireStrip Fire;
  uint8_t StayOnTop = 0;

  // Does nothing while the window is open.
  void Open(int16_t x, int16_t y, int16_t width, int16_t height, const ShortString* title,
            const uint8_t* image, ContentFilter filter, const uint8_t* backdrop,
            const uint8_t* overlay, bool fire);
  // Closes the window once the pointer stands on its close box; until then may claim the
  // pointer through ClosePending.
  void Done() override;
  virtual void Draw();

  // (X + 3, Y + 3) to (X + 10, Y + 10).
  Rect CloseBox() const;

 protected:
  Desktop& desktop_;
};

// Every open window, bottom to top.
void DrawAllWindows(Desktop& desktop);

// The window wearing the result overlay moves from plain to blur, grey and edges as it ages
// (age in ticks since it opened); its progress bar grows one pixel every 16 ticks, to 15.
ContentFilter ResultFilterForAge(uint16_t age);
uint16_t ResultBarLength(uint16_t age);

}  // namespace quillex
