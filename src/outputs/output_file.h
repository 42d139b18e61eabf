// Where an output goes: a file written under a unique temporary name beside it and renamed into
// place when complete, or a stream (standard output, a pipe, a device) written straight through.
#pragma once
#include <sys/stat.h>

#include <string>

namespace quillex::host {

// The path with symlinks resolved as far as the file system allows: absolute, and for a file not
// there yet, its resolved folder plus the name.
std::string ResolvedPath(const std::string& path);

// What a path will write to. "-" is standard output.
struct OutputTarget {
  std::string path;      // as given
  std::string resolved;  // symlinks followed; what a temporary file is renamed to
  bool exists = false;
  bool stdoutStream = false;
  bool regular = true;   // false: a FIFO, socket or device, written through
  bool seekable = true;  // false for pipes, FIFOs, sockets and terminals
  struct stat info {};   // of the existing file (after symlinks)
};
OutputTarget Inspect(const std::string& path);

// True when two outputs would land in one file.
bool SameFile(const OutputTarget& a, const OutputTarget& b);

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // an uncommitted temporary file is removed

  // Opens the target for writing: 0 or the errno that stopped it. A temporary file gets the
  // mode of the file it replaces, or 0666 minus the umask for a new one.
  int Open(const OutputTarget& target);
  // Renames the temporary file into place (nothing to do for a stream): 0 or errno.
  int Commit();
  // Closes and removes the temporary file.
  void Discard();

  int fd() const { return fd_; }
  bool Direct() const { return temp_.empty(); }
  // False for a FIFO, socket or device.
  bool Regular() const { return target_.regular; }
  // The file to write: the temporary file, or the stream's own path.
  const std::string& WritePath() const { return temp_.empty() ? target_.resolved : temp_; }
  // Closes our descriptor, leaving the file for another program (the encoder) to write.
  void CloseDescriptor();

 private:
  OutputTarget target_;
  std::string temp_;
  int fd_ = -1;
  bool ownsFd_ = false;
};

// Writes everything, retrying after signals that do not stop the run: 0 or errno.
int WriteAll(int fd, const void* data, size_t size);

}  // namespace quillex::host
