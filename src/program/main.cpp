// quillex: the show in a window, or headless on a virtual clock.
#include <cstdio>
#include <string>

#include "program/headless_runner.h"
#include "program/interactive_runner.h"
#include "program/options.h"

int main(int argc, char** argv) {
  using namespace quillex::host;
  const ParseResult parsed = ParseCommandLine(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "quillex: %s\n%s\n", parsed.error.c_str(), UsageHint().c_str());
    return 2;
  }
  const Options& options = parsed.options;
  if (options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("quillex %s\n", QUILLEX_VERSION);
    return 0;
  }
  return options.headless ? RunHeadless(options) : RunInteractive(options);
}
