// Turning the command line into the PC the show runs on.
#pragma once
#include "pc/machine_config.h"
#include "program/options.h"

namespace quillex::host {

pc::MachineConfig MachineFromOptions(const Options& options);
// The host's local time of day.
DosTime LocalTimeOfDay();

}  // namespace quillex::host
