// What the show's work costs on the PCs it was made for: picoseconds per unit of each kind of
// work. The figures and where they come from are in machine_costs.cpp.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "machine/platform.h"

namespace quillex::pc {

enum class MachineModel { Fast, I486Dx2_66, I386Dx33, I386Sx16 };

struct WorkCosts {
  std::array<int64_t, WorkKinds> picoseconds{};  // all 0: work takes no time

  int64_t Of(Work kind) const { return picoseconds[static_cast<int>(kind)]; }
  bool Free() const {
    for (int64_t cost : picoseconds) {
      if (cost != 0) return false;
    }
    return true;
  }
};

const WorkCosts& CostsOf(MachineModel model);
// The names --machine takes: fast, 486dx2-66, 386dx-33, 386sx-16.
std::string_view NameOf(MachineModel model);
std::optional<MachineModel> MachineNamed(std::string_view name);

// Turns picoseconds of work into whole PIT cycles, carrying the remainder, so many small pieces
// of work add up exactly as one large piece would.
class WorkTime {
 public:
  // The PIT cycles that the new work completes.
  int64_t Add(int64_t picoseconds);

 private:
  int64_t carried_ = 0;  // picoseconds times PIT cycles per second, below one cycle
};

}  // namespace quillex::pc
