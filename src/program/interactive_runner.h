// The show in a window, in real time.
#pragma once
#include "program/options.h"

namespace quillex::host {

int RunInteractive(const Options& options);

}  // namespace quillex::host
