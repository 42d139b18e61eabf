/*
 * Answers, before any output is opened, whether a target can be written, by creating and removing
 * a probe file rather than trusting permission bits, and whether ffmpeg can be found on PATH.
 * CheckOutputFile works from an OutputTarget already filled in by Inspect, while
 * CheckOutputDirectory takes a bare path and may create the folder first; both return an empty
 * string for yes and a one-line reason otherwise.
 */
#include "outputs/output_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "outputs/quote.h"

namespace quillex::host {
namespace {

namespace fs = std::filesystem;

// access() says yes to root for everything, so really create a file and remove it again.
std::string ProbeWritable(const std::string& dir) {
  std::string probe = dir + "/.quillex-probe-XXXXXX";
  // mkstemp replaces the six X's in place, so probe must be a writable buffer; the unique name
  // keeps the probe from touching an existing file.
  const int fd = mkstemp(probe.data());
  if (fd < 0) return "cannot write in " + Quoted(dir) + ": " + std::strerror(errno);
  close(fd);
  unlink(probe.c_str());
  return "";
}

}  // namespace

std::string CheckOutputFile(const OutputTarget& target) {
  if (target.path.empty()) return "no file name given";
  if (target.error != 0) return std::strerror(target.error);
  if (target.exists) {
    if (S_ISDIR(target.info.st_mode)) return std::strerror(EISDIR);
    // An existing FIFO, socket or device is written straight through rather than via a temporary
    // file beside it, so its folder need not be writable.
    if (!target.regular) return "";  // written through
  }
  if (!target.folderExists) {
    struct stat info {};
    // Asking stat again gives the real reason, such as ENOTDIR or EACCES; if the folder has
    // appeared since, ENOENT reports what was seen earlier.
    return std::strerror(stat(target.folder.c_str(), &info) != 0 ? errno : ENOENT);
  }
  if (!S_ISDIR(target.folderInfo.st_mode)) return std::strerror(ENOTDIR);
  const int folder = open(target.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return std::strerror(errno);
  std::string probe = ".quillex-probe-" + std::to_string(getpid());
  const int fd = openat(folder, probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  // Saved at once, because close and unlinkat below may change errno.
  const int error = errno;
  if (fd >= 0) {
    close(fd);
    unlinkat(folder, probe.c_str(), 0);
  }
  close(folder);
  return fd >= 0 ? "" : std::strerror(error);
}

std::string CheckOutputDirectory(const std::string& path) {
  if (path.empty()) return "no folder name given";
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) {
    if (!S_ISDIR(info.st_mode)) return Quoted(path) + " is not a directory";
    return ProbeWritable(path);
  }
  std::error_code error;
  fs::create_directories(path, error);
  if (error) return "cannot create " + Quoted(path) + ": " + error.message();
  return ProbeWritable(path);
}

bool FfmpegAvailable() {
  const char* pathVariable = std::getenv("PATH");
  const std::string_view paths = pathVariable != nullptr ? pathVariable : "/usr/bin:/bin";
  size_t start = 0;
  // The <= lets an empty last entry count: for "/bin:" (size 5), "/bin" ends at 4, then start 5
  // yields "" (checked as "."), and start 6 ends the loop.
  while (start <= paths.size()) {
    size_t end = paths.find(':', start);
    if (end == std::string_view::npos) end = paths.size();
    std::string dir(paths.substr(start, end - start));
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/ffmpeg";
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace quillex::host
