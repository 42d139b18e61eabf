// The data the show carries inside the program, compiled from assets/ at build time.
// Sprites are packed records: 16-bit width, 16-bit height (little-endian), then the
// pixels row by row; 255 is transparent.
#pragma once
#include <cstdint>

namespace quillex::carried {

inline constexpr int PictureWidth = 229;
inline constexpr int PictureHeight = 161;

// 256 entries of red, green, blue, each a 6-bit DAC value.
extern const uint8_t WorkPalette[768];

extern const uint8_t Picture[4 + 229 * 161];
extern const uint8_t PointerSprite[4 + 9 * 13];
extern const uint8_t FlagSprite[4 + 52 * 28];
extern const uint8_t PoleSprite[4 + 6 * 64];
extern const uint8_t PlateSprite[4 + 103 * 85];
extern const uint8_t ResultOverlay[4 + 104 * 56];

// 32 columns by 20 rows of palette indices.
extern const uint8_t BackgroundTile[640];

// 95 glyph records (width byte, then that many column bytes) for codes 33..127.
extern const uint8_t FontGlyphs[472];
extern const uint16_t FontIndex[95];

// Twelve 12 x 14 glyphs (digits, colon, point), one byte a pixel: 243 or 255.
extern const uint8_t DigitGlyphs[12 * 168];

extern const int8_t SineTable[91];
extern const uint8_t EdgeLevels[155];

extern const char* const GreetingsLines[8];
extern const char* const CreditsLines[7];
extern const char* const TitleNotice;
extern const char* const BannerLine;

}  // namespace quillex::carried
