#include "outputs/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quillex::host {

void OccupyClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor is this one, as all below it are open.
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}

int StandardOutputError() {
  const int flags = fcntl(STDOUT_FILENO, F_GETFL);
  if (flags < 0) return errno;
  return (flags & O_ACCMODE) == O_RDONLY ? EBADF : 0;
}

}  // namespace quillex::host
