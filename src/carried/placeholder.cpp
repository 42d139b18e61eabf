// Stand-in carried data until the asset compiler lands.
#include "carried/carried.h"

namespace quillex::carried {
namespace {
// Returns byte `byte` of v, least significant first. Header(229, 0) is 229 and Header(229, 1) is
// 0, which gives the little-endian header that carried.h describes.
constexpr uint8_t Header(int v, int byte) { return static_cast<uint8_t>((v >> (8 * byte)) & 0xFF); }
}  // namespace

const uint8_t WorkPalette[768] = {};
// The height's high byte is written as 0 explicitly. Every byte not listed, the whole pixel area
// included, is zero-initialised.
const uint8_t Picture[4 + 229 * 161] = {Header(229, 0), Header(229, 1), Header(161, 0), 0};
// The sprite headers are written as literal byte pairs. All widths and heights here are below 256,
// so each high byte is 0.
const uint8_t PointerSprite[4 + 9 * 13] = {9, 0, 13, 0};
const uint8_t FlagSprite[4 + 52 * 28] = {52, 0, 28, 0};
const uint8_t PoleSprite[4 + 6 * 64] = {6, 0, 64, 0};
const uint8_t PlateSprite[4 + 103 * 85] = {103, 0, 85, 0};
const uint8_t ResultOverlay[4 + 104 * 56] = {104, 0, 56, 0};
const uint8_t BackgroundTile[640] = {};
const uint8_t FontGlyphs[472] = {};
const uint16_t FontIndex[95] = {};
const uint8_t DigitGlyphs[12 * 168] = {};
const int8_t SineTable[91] = {};
const uint8_t EdgeLevels[155] = {};
const char* const GreetingsLines[8] = {"", "", "", "", "", "", "", ""};
const char* const CreditsLines[7] = {"", "", "", "", "", "", ""};
const char* const TitleNotice = "";
const char* const BannerLine = "";

}  // namespace quillex::carried
