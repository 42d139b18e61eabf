// The show in a window, in real time.
#pragma once
#include "host/options.h"

namespace quillex::host {

int RunInteractive(const Options& options);

}  // namespace quillex::host
