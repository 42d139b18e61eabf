// quillex: the show in a window, or headless on a virtual clock.
#include <stdio_ext.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "outputs/standard_streams.h"
#include "program/headless_runner.h"
#include "program/interactive_runner.h"
#include "program/options.h"

namespace {

// Standard output is buffered, so a full disk shows only when it is flushed: as coreutils do,
// a write that failed there fails the run with one line. A stream closed by the shell that was
// never written to is no failure.
int CloseStdout(int status) {
  const bool pending = __fpending(stdout) != 0;
  const bool failedBefore = std::ferror(stdout) != 0;
  errno = 0;
  const bool closeFailed = std::fclose(stdout) != 0;
  const int why = errno;
  if (!failedBefore && !(closeFailed && (pending || why != EBADF))) return status;
  if (closeFailed && why != 0) {
    std::fprintf(stderr, "quillex: write error: %s\n", std::strerror(why));
  } else {
    std::fputs("quillex: write error\n", stderr);
  }
  return status == 0 ? 1 : status;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quillex::host;
  // Before anything opens a file, in the window (screenshots) as headless.
  OccupyClosedStandardStreams();
  const ParseResult parsed = ParseCommandLine(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "quillex: %s\n%s\n", parsed.error.c_str(), UsageHint().c_str());
    return 2;
  }
  const Options& options = parsed.options;
  if (options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return CloseStdout(0);
  }
  if (options.version) {
    std::printf("quillex %s\n", QUILLEX_VERSION);
    return CloseStdout(0);
  }
  for (const std::string& note : CommandLineNotes(options)) {
    std::fprintf(stderr, "quillex: %s\n", note.c_str());
  }
  return CloseStdout(options.headless ? RunHeadless(options) : RunInteractive(options));
}
