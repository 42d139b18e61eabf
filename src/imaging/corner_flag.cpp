/*
 * Draws the corner's waving flag and its pole into BackBuffer, and restores that corner from
 * Background. The wave is computed into the shared RowShift table, which is saved beforehand and
 * copied back afterwards.
 */
#include "imaging/corner_flag.h"

#include <algorithm>
#include <iterator>

#include "carried/carried.h"
#include "gfx/primitives.h"
#include "gfx/sprite.h"

namespace quillex {

void RestoreCorner(Screens& screens) {
  CopyRect(0, 136, 62, 34, screens.Background, screens.BackBuffer);
  ReportWork(screens, Work::CopyBytes, 62 * 34);
}

void DrawCornerFlag(Screens& screens, Distortion& tables, const std::atomic<uint16_t>& ticks) {
  // The wave borrows RowShift; the jitter walk's rows must come back as they were.
  int8_t savedRows[sizeof tables.RowShift];
  std::copy(std::begin(tables.RowShift), std::end(tables.RowShift), savedRows);
  MakeWave(tables, ticks, carried::FlagSprite);
  DrawDistorted(tables, 31, 153, carried::FlagSprite, screens.BackBuffer);
  ReportWork(screens, Work::DistortedPixels, SpriteArea(carried::FlagSprite));
  {
    // The pole is drawn while the switch is in scope, and the block ends before RowShift is
    // restored.
    const DrawTargetSwitch target(screens, screens.BackBuffer);
    DrawSprite(screens, 3, 136, carried::PoleSprite);
  }
  std::copy(std::begin(savedRows), std::end(savedRows), tables.RowShift);
}

}  // namespace quillex
