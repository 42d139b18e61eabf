#include "outputs/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "outputs/run_cleanup.h"
#include "outputs/standard_streams.h"

namespace quillex::host {
namespace {

namespace fs = std::filesystem;

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

std::string FolderOf(const std::string& path) {
  const std::string parent = fs::path(path).parent_path().string();
  return parent.empty() ? "." : parent;
}

}  // namespace

std::string ResolvedPath(const std::string& path) {
  fs::path whole = fs::absolute(path).lexically_normal();
  if (char* real = realpath(whole.c_str(), nullptr)) {
    std::string out = real;
    free(real);
    return out;
  }
  // Resolve the longest existing head, keep the rest as written.
  fs::path head = whole, tail;
  while (head.has_relative_path()) {
    tail = head.filename() / tail;
    head = head.parent_path();
    if (char* real = realpath(head.c_str(), nullptr)) {
      fs::path out = fs::path(real) / tail;
      free(real);
      std::string text = out.lexically_normal().string();
      if (text.size() > 1 && text.back() == '/') text.pop_back();
      return text;
    }
  }
  return whole.string();
}

OutputTarget Inspect(const std::string& path) {
  OutputTarget target;
  target.path = path;
  if (path == "-") {
    target.stdoutStream = true;
    target.exists = fstat(STDOUT_FILENO, &target.info) == 0;
    target.error = StandardOutputError();
  } else {
    target.exists = stat(path.c_str(), &target.info) == 0;
    target.resolved = ResolvedPath(path);
  }
  if (target.exists) {
    target.regular = S_ISREG(target.info.st_mode);
    if (target.stdoutStream) target.regular = false;
    const bool tty =
        target.stdoutStream ? isatty(STDOUT_FILENO) != 0 : S_ISCHR(target.info.st_mode);
    target.seekable = !S_ISFIFO(target.info.st_mode) && !S_ISSOCK(target.info.st_mode) && !tty;
    if (target.stdoutStream && S_ISREG(target.info.st_mode)) target.seekable = true;
  }
  return target;
}

bool SameFile(const OutputTarget& a, const OutputTarget& b) {
  if (a.exists && b.exists) {
    return a.info.st_dev == b.info.st_dev && a.info.st_ino == b.info.st_ino;
  }
  if (a.stdoutStream || b.stdoutStream) return false;
  return !a.exists && !b.exists && a.resolved == b.resolved;
}

OutputFile::~OutputFile() {
  Discard();
}

int OutputFile::Open(const OutputTarget& target) {
  Discard();
  target_ = target;
  if (target.stdoutStream) {
    fd_ = STDOUT_FILENO;
    ownsFd_ = false;
    return 0;
  }
  if (target.exists && !target.regular) {
    // A FIFO waits here for its reader; a stop signal interrupts the wait.
    while ((fd_ = open(target.resolved.c_str(), O_WRONLY | O_CLOEXEC)) < 0 && errno == EINTR) {
      run::StopIfAsked();
    }
    if (fd_ < 0) return errno;
    ownsFd_ = true;
    return 0;
  }
  // A short fixed name: a legal long target name must not become too long.
  std::string temp = FolderOf(target.resolved) + "/.quillex-XXXXXX";
  fd_ = mkostemp(temp.data(), O_CLOEXEC);
  if (fd_ < 0) return errno;
  ownsFd_ = true;
  temp_ = temp;
  run::AddFile(temp_);
  const mode_t mode = target.exists ? (target.info.st_mode & 07777) : NewFileMode();
  if (fchmod(fd_, mode) != 0) {
    const int error = errno;
    Discard();
    return error;
  }
  return 0;
}

int OutputFile::Commit() {
  int error = 0;
  if (ownsFd_ && fd_ >= 0 && close(fd_) != 0) error = errno;
  fd_ = -1;
  ownsFd_ = false;
  if (temp_.empty()) return error;
  if (error == 0 && rename(temp_.c_str(), target_.resolved.c_str()) != 0) error = errno;
  if (error != 0) unlink(temp_.c_str());
  run::DropFile(temp_);
  temp_.clear();
  return error;
}

void OutputFile::Discard() {
  CloseDescriptor();
  if (!temp_.empty()) {
    unlink(temp_.c_str());
    run::DropFile(temp_);
    temp_.clear();
  }
}

void OutputFile::CloseDescriptor() {
  if (ownsFd_ && fd_ >= 0) close(fd_);
  fd_ = -1;
  ownsFd_ = false;
}

int WriteAll(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written < 0) {
      if (errno == EINTR) {
        run::StopIfAsked();
        continue;
      }
      return errno;
    }
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return 0;
}

}  // namespace quillex::host
