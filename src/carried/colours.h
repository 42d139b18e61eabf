// The palette entries the show's code names, and every entry the show pins: the interface
// colours 204..255 and the few picture colours its tables depend on. assets/palette.txt must
// hold these values; the palette generator writes them from here.
#pragma once
#include <array>
#include <cstdint>

namespace quillex::colours {

// The fire ramp: heat values that are also the colours they show.
inline constexpr uint8_t FireCold = 204;
inline constexpr uint8_t FireHottest = 223;

inline constexpr uint8_t WindowFill = 226;
inline constexpr uint8_t RingMid = 227;
inline constexpr uint8_t CloseShadow = 228;
inline constexpr uint8_t BevelLight = 231;
inline constexpr uint8_t CloseFill = 232;
inline constexpr uint8_t TitleBar = 233;
inline constexpr uint8_t CloseOutline = 234;
inline constexpr uint8_t ProgressBar = 238;
inline constexpr uint8_t BevelDark = 244;
inline constexpr uint8_t White = 253;
inline constexpr uint8_t Teal = 254;
inline constexpr uint8_t Yellow = 255;

struct PinnedColour {
  uint8_t Index;
  uint8_t R, G, B;  // 6-bit DAC values
};

inline constexpr std::array<PinnedColour, 58> Pinned = {{
    {0, 0, 0, 0},      {1, 2, 2, 4},      {2, 4, 2, 2},      {100, 30, 30, 30}, {202, 57, 57, 59},
    {203, 55, 57, 61}, {204, 0, 0, 0},    {205, 1, 1, 1},    {206, 3, 3, 3},    {207, 5, 4, 5},
    {208, 7, 5, 6},    {209, 10, 6, 8},   {210, 12, 7, 9},   {211, 15, 8, 11},  {212, 18, 9, 12},
    {213, 22, 10, 13}, {214, 25, 11, 13}, {215, 29, 12, 13}, {216, 32, 13, 13}, {217, 36, 15, 13},
    {218, 40, 17, 12}, {219, 44, 19, 11}, {220, 48, 22, 9},  {221, 52, 25, 8},  {222, 55, 29, 5},
    {223, 59, 33, 3},  {224, 0, 0, 0},    {225, 0, 0, 62},   {226, 15, 15, 15}, {227, 31, 31, 62},
    {228, 23, 23, 23}, {229, 39, 39, 62}, {230, 33, 33, 33}, {231, 46, 46, 62}, {232, 42, 42, 42},
    {233, 54, 54, 62}, {234, 52, 52, 52}, {235, 62, 62, 62}, {236, 39, 0, 0},   {237, 46, 0, 0},
    {238, 54, 0, 0},   {239, 62, 0, 0},   {240, 0, 39, 0},   {241, 0, 46, 0},   {242, 0, 54, 0},
    {243, 0, 62, 0},   {244, 0, 0, 39},   {245, 0, 0, 46},   {246, 0, 0, 54},   {247, 0, 0, 62},
    {248, 0, 0, 0},    {249, 0, 0, 0},    {250, 0, 0, 0},    {251, 0, 0, 0},    {252, 0, 0, 0},
    {253, 63, 63, 63}, {254, 15, 40, 49}, {255, 63, 63, 0},
}};

}  // namespace quillex::colours
