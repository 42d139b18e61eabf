// The show on the virtual clock, with no window: frames, video and trace on request.
#pragma once
#include "program/options.h"

namespace quillex::host {

// Returns the process exit code: the show's, or 1 when an output cannot be written.
int RunHeadless(const Options& options);

}  // namespace quillex::host
