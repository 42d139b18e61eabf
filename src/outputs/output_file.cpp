#include "outputs/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "outputs/run_cleanup.h"
#include "outputs/standard_streams.h"

namespace quillex::host {
namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows before it gives up with ELOOP.
constexpr int kMostLinks = 40;

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The path with its final symlinks followed, even to a file not there yet: 0 or ELOOP.
int FollowLinks(const std::string& path, std::string& out) {
  out = path;
  for (int links = 0; links <= kMostLinks; ++links) {
    struct stat info {};
    if (lstat(out.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
    std::string target(static_cast<size_t>(info.st_size) + 1, '\0');
    const ssize_t size = readlink(out.c_str(), target.data(), target.size());
    if (size < 0) return 0;
    target.resize(static_cast<size_t>(size));
    out = target.starts_with('/') ? target : (fs::path(out).parent_path() / target).string();
  }
  return ELOOP;
}

// The file an existing path writes: a stream or device through the path itself, as the kernel
// follows it (/dev/stdout names a pipe no text can); a regular file by a path to it, to put a
// temporary file beside it.
std::string ExistingFile(const std::string& path, const struct stat& info,
                         const std::string& followed) {
  if (!S_ISREG(info.st_mode)) return path;
  struct stat there {};
  if (stat(followed.c_str(), &there) == 0 && there.st_dev == info.st_dev &&
      there.st_ino == info.st_ino) {
    return followed;
  }
  char* real = realpath(path.c_str(), nullptr);
  const std::string out = real != nullptr ? real : path;
  free(real);
  return out;
}

// A path ending in a slash names a folder, never a file to write.
int TrailingSlashError(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 && errno == ENOTDIR) return ENOTDIR;
  return EISDIR;
}

std::string LexicalFolder(const std::string& path) {
  fs::path normal = fs::path(path).lexically_normal();
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  return normal.empty() ? "." : normal.string();
}

// A temporary name beside the target, created there: the descriptor, or -1 with errno.
int CreateTemporary(int folder, std::string& name) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6];
    if (getrandom(random, sizeof random, 0) != sizeof random) return -1;
    // A short fixed name: a legal long target name must not become too long.
    name = ".quillex-";
    for (const unsigned char byte : random) name += kLetters[byte % 62];
    const int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

OutputTarget Inspect(const std::string& path) {
  OutputTarget target;
  target.path = path;
  if (path == "-") {
    target.stdoutStream = true;
    target.exists = fstat(STDOUT_FILENO, &target.info) == 0;
    target.error = StandardOutputError();
  } else {
    if (path.ends_with('/')) target.error = TrailingSlashError(path);
    if (target.error == 0) target.exists = stat(path.c_str(), &target.info) == 0;
    if (target.error == 0) target.error = FollowLinks(path, target.written);
    if (target.exists) target.written = ExistingFile(path, target.info, target.written);
    const fs::path written(target.written.empty() ? path : target.written);
    target.folder = written.parent_path().empty() ? "." : written.parent_path().string();
    target.name = written.filename().string();
    target.folderExists = stat(target.folder.c_str(), &target.folderInfo) == 0;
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
  if (a.exists || b.exists || a.stdoutStream || b.stdoutStream || a.name != b.name) return false;
  if (a.folderExists && b.folderExists) {
    return a.folderInfo.st_dev == b.folderInfo.st_dev && a.folderInfo.st_ino == b.folderInfo.st_ino;
  }
  return LexicalFolder(a.folder) == LexicalFolder(b.folder);
}

bool InFolder(const OutputTarget& file, const OutputTarget& dir) {
  if (file.stdoutStream || dir.stdoutStream) return false;
  if (file.folderExists && dir.exists) {
    return file.folderInfo.st_dev == dir.info.st_dev && file.folderInfo.st_ino == dir.info.st_ino;
  }
  return LexicalFolder(file.folder) == LexicalFolder(dir.written.empty() ? dir.path : dir.written);
}

OutputFile::~OutputFile() {
  Discard();
}

int OutputFile::Open(const OutputTarget& target) {
  Discard();
  target_ = target;
  if (target.error != 0) return target.error;
  if (target.stdoutStream) {
    fd_ = STDOUT_FILENO;
    ownsFd_ = false;
    return 0;
  }
  if (target.exists && !target.regular) {
    // Written without blocking, so a stop signal is never stuck behind a reader that does not
    // read. A FIFO waits here for its reader, a stop signal ending the wait.
    while ((fd_ = open(target.written.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
      if (errno != EINTR && !(errno == ENXIO && S_ISFIFO(target.info.st_mode))) return errno;
      run::WaitFor(-1, 0, 20);
    }
    ownsFd_ = true;
    return 0;
  }
  // Names relative to the folder's descriptor: a working folder deeper than PATH_MAX still works.
  folder_ = open(target.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) return errno;
  std::string temp;
  fd_ = CreateTemporary(folder_, temp);
  if (fd_ < 0) {
    const int error = errno;
    Discard();
    return error;
  }
  ownsFd_ = true;
  temp_ = temp;
  cleanup_ = target.folder + "/" + temp;
  run::AddFile(cleanup_);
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
  if (error == 0 && renameat(folder_, temp_.c_str(), folder_, target_.name.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) unlinkat(folder_, temp_.c_str(), 0);
  run::DropFile(cleanup_);
  temp_.clear();
  close(folder_);
  folder_ = -1;
  return error;
}

void OutputFile::Discard() {
  CloseDescriptor();
  if (!temp_.empty()) {
    unlinkat(folder_, temp_.c_str(), 0);
    run::DropFile(cleanup_);
    temp_.clear();
  }
  if (folder_ >= 0) close(folder_);
  folder_ = -1;
}

void OutputFile::CloseDescriptor() {
  if (ownsFd_ && fd_ >= 0) close(fd_);
  fd_ = -1;
  ownsFd_ = false;
}

int WriteAll(int fd, const void* data, size_t size) {
  // A pipe, FIFO, socket or terminal can make a write wait on its reader: those wait in poll,
  // where a stop signal ends the run, and one not our own (standard output, whose blocking mode
  // is shared with others) gets no more at once than poll's readiness promises room for.
  struct stat info {};
  const bool mayWait = fstat(fd, &info) != 0 || !S_ISREG(info.st_mode);
  const int flags = fcntl(fd, F_GETFL);
  const size_t most = mayWait && (flags < 0 || (flags & O_NONBLOCK) == 0) ? PIPE_BUF : size;
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    run::StopIfAsked();
    if (mayWait) run::WaitFor(fd, POLLOUT);
    const ssize_t written = write(fd, bytes, std::min(size, most));
    if (written < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return errno;
    }
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return 0;
}

}  // namespace quillex::host
