// Turning the command line into the PC the show runs on.
#pragma once
#include "host/options.h"
#include "pc/machine_config.h"

namespace quillex::host {

pc::MachineConfig MachineFromOptions(const Options& options);
// The host's local time of day.
DosTime LocalTimeOfDay();

}  // namespace quillex::host
