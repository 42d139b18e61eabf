// Where an output goes: a file written under a unique temporary name beside it and renamed into
// place when complete, or a stream (standard output, a pipe, a device) written straight through.
#pragma once
#include <sys/stat.h>

#include <string>

namespace quillex::host {

// What a path will write to. "-" is standard output. A symlink is followed to the file it names,
// even one not there yet, as a shell's > does.
struct OutputTarget {
  std::string path;     // as given
  std::string written;  // the file written: the path with its final symlinks followed
  std::string folder;   // of the file written ("." for a bare name); a temporary file goes there
  std::string name;     // of the file written in its folder; the temporary file is renamed to it
  bool exists = false;
  bool stdoutStream = false;
  int error = 0;         // why it cannot be written at all (a link loop, a trailing slash, a closed
                         // standard output), or 0
  bool regular = true;   // false: a FIFO, socket or device, written through
  bool seekable = true;  // false for pipes, FIFOs, sockets and terminals
  struct stat info {};   // of the existing file (after symlinks)
  bool folderExists = false;
  struct stat folderInfo {};
};
OutputTarget Inspect(const std::string& path);

// True when two outputs would land in one file.
bool SameFile(const OutputTarget& a, const OutputTarget& b);
// True when the target's file lies directly in the folder at dir.
bool InFolder(const OutputTarget& file, const OutputTarget& dir);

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
  // The folder of the temporary file, and its name there (empty for a stream).
  int FolderFd() const { return folder_; }
  const std::string& TempName() const { return temp_; }
  // Closes our descriptor, leaving the file for another program (the encoder) to write.
  void CloseDescriptor();

 private:
  OutputTarget target_;
  std::string temp_;     // in folder_
  std::string cleanup_;  // the temporary file as the run's cleanup removes it
  int folder_ = -1;
  int fd_ = -1;
  bool ownsFd_ = false;
};

// Writes everything, retrying after signals that do not stop the run: 0 or errno.
int WriteAll(int fd, const void* data, size_t size);

}  // namespace quillex::host
