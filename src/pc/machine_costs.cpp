#include "pc/machine_costs.h"

#include "pc/pc_time.h"

namespace quillex::pc {

namespace {

constexpr int64_t PicosecondsPerSecond = 1'000'000'000'000;

// The clock period of each processor, in picoseconds.
constexpr int64_t Mhz16 = 62'500;
constexpr int64_t Mhz33 = 30'000;  // 33.3 MHz
constexpr int64_t Mhz66 = 15'000;  // 66.7 MHz: a 33.3 MHz board, the core clock doubled

constexpr int64_t Clocks(double clocks, int64_t period) {
  return static_cast<int64_t>(clocks * static_cast<double>(period) + 0.5);
}

// A write into mode 13h video memory on a 16-bit ISA card: the bus at 8.33 MHz (120 ns a
// cycle) moves a word in 3 bus clocks, and an ordinary VGA adds 3 wait states: 720 ns a word,
// 360 ns a byte, about 2.8 MB/s. The processor's read of the source adds its own time, except
// on the 486, whose write buffers let the reads overlap the bus.
constexpr int64_t IsaVideoByte = 360'000;

// Clocks per unit, from the documented clock counts of the loop a careful implementation would
// use (see FIDELITY.md for the sources):
//   fill    rep stosd: 386 5 clocks a dword; 486 4, held to the 33 MHz bus's 2 clocks a write
//   copy    rep movsd: 386 4 clocks a dword; 486 3 plus the cache misses of the source
//   sprite  mov al,[si] / cmp al,255 / je / mov [di],al / inc si / inc di, unrolled
//   scaled  mov al,[si] / mov [di],al / inc di / add dx,step / adc si,0, unrolled
//   glyph   about 40 dots a glyph, each shr / jnc / mov / add di,320
//   lookup  lodsb / xlat / stosb, unrolled (386 5 + 5 + 4; 486 mov 1 + xlat 4 + mov 1 + incs)
//   distance  add ax,[bx] / cmp ax,[di] / jae / mov [di],ax / mov [di+64],dl, unrolled
//   fire    a cell's spread (read, compare, table step, store) and its masked transfer
//   distorted  lodsb / cmp / je / mov bx,[col] / add bx,base / two stores, unrolled
//   DAC     rep outsb's processor side (386 12 clocks a byte); the bus time of each DAC write
//           is the PIT cycle the PC already charges for it
//   port    in / out in real mode: 386 12; 486 16
// The 386SX reaches memory over a 16-bit bus with a wait state: a dword is two bus cycles of
// 3 clocks, which is what stretches its fills and copies.
constexpr WorkCosts Table(int64_t period, double fill, double copy, int64_t videoByte,
                          double sprite, double scaled, double glyph, double lookup,
                          double distance, double fire, double distorted, double dac, double port) {
  WorkCosts costs;
  auto set = [&costs](Work kind, int64_t ps) { costs.picoseconds[static_cast<int>(kind)] = ps; };
  set(Work::FillBytes, Clocks(fill, period));
  set(Work::CopyBytes, Clocks(copy, period));
  set(Work::VideoBytes, videoByte);
  set(Work::SpritePixels, Clocks(sprite, period));
  set(Work::ScaledPixels, Clocks(scaled, period));
  set(Work::Glyphs, Clocks(glyph, period));
  set(Work::TableLookups, Clocks(lookup, period));
  set(Work::DistanceTests, Clocks(distance, period));
  set(Work::FireCells, Clocks(fire, period));
  set(Work::DistortedPixels, Clocks(distorted, period));
  set(Work::DacRegisters, Clocks(dac, period));
  set(Work::PortAccesses, Clocks(port, period));
  return costs;
}

//                         period fill  copy  video byte             sprite scaled glyph lookup
//                                                                   distance fire distorted dac
//                                                                   port
constexpr WorkCosts Fast{};
constexpr WorkCosts Dx2_66 = Table(Mhz66, 1.0, 1.0, IsaVideoByte,  //
                                   7, 6, 150, 8, 10, 12, 9, 10, 16);
constexpr WorkCosts Dx33 = Table(Mhz33, 1.25, 1.0, IsaVideoByte + Clocks(0.5, Mhz33),  //
                                 17, 15, 450, 16, 24, 30, 24, 12, 12);
constexpr WorkCosts Sx16 = Table(Mhz16, 1.5, 3.0, IsaVideoByte + Clocks(1.5, Mhz16),  //
                                 19, 17, 480, 18, 28, 34, 28, 12, 12);

}  // namespace

const WorkCosts& CostsOf(MachineModel model) {
  switch (model) {
    case MachineModel::Fast:
      return Fast;
    case MachineModel::I486Dx2_66:
      return Dx2_66;
    case MachineModel::I386Dx33:
      return Dx33;
    case MachineModel::I386Sx16:
      return Sx16;
  }
  return Fast;
}

std::string_view NameOf(MachineModel model) {
  switch (model) {
    case MachineModel::Fast:
      return "fast";
    case MachineModel::I486Dx2_66:
      return "486dx2-66";
    case MachineModel::I386Dx33:
      return "386dx-33";
    case MachineModel::I386Sx16:
      return "386sx-16";
  }
  return "fast";
}

std::optional<MachineModel> MachineNamed(std::string_view name) {
  for (MachineModel model : {MachineModel::Fast, MachineModel::I486Dx2_66, MachineModel::I386Dx33,
                             MachineModel::I386Sx16}) {
    if (name == NameOf(model)) return model;
  }
  return std::nullopt;
}

int64_t WorkTime::Add(int64_t picoseconds) {
  carried_ += picoseconds * PitHz;
  const int64_t cycles = carried_ / PicosecondsPerSecond;
  carried_ %= PicosecondsPerSecond;
  return cycles;
}

}  // namespace quillex::pc
