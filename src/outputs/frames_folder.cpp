#include "outputs/frames_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string_view>

#include "outputs/png_writer.h"
#include "outputs/quote.h"
#include "outputs/run_cleanup.h"

namespace quillex::host {
namespace {

namespace fs = std::filesystem;

// Makes the folder and whatever is missing above it, remembering what it made.
int MakeFolders(const fs::path& dir) {
  struct stat info {};
  if (stat(dir.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
  if (errno != ENOENT) return errno;
  const fs::path parent = dir.parent_path();
  if (!parent.empty() && parent != dir) {
    if (const int error = MakeFolders(parent)) return error;
  }
  if (mkdir(dir.c_str(), 0777) != 0) {
    // Another run made it first: theirs, not ours to remove, and the lock says who has it.
    if (errno == EEXIST && stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return 0;
    return errno;
  }
  run::AddCreatedDir(dir.string());
  return 0;
}

// A symlink to a folder that is not there: mkdir would only say "File exists".
std::string DanglingLink(const fs::path& dir) {
  struct stat info {};
  if (stat(dir.c_str(), &info) == 0 || lstat(dir.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
    return "";
  }
  std::error_code error;
  const fs::path target = fs::read_symlink(dir, error);
  return "a symbolic link to " + Quoted(target.string()) + ", which is not there";
}

// What lies in the folder under a frame's name but is no frame file an earlier run wrote: a
// folder, a link, a FIFO. Not ours to replace or remove, so the run does not start.
std::string Obstacle(int folder) {
  const int listing = dup(folder);
  DIR* stream = listing >= 0 ? fdopendir(listing) : nullptr;
  if (stream == nullptr) return std::strerror(errno);
  std::string why;
  while (const dirent* entry = readdir(stream)) {
    if (!IsFrameFileName(entry->d_name)) continue;
    struct stat info {};
    if (fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISREG(info.st_mode)) {
      continue;
    }
    why = Quoted(entry->d_name) + " in it is " +
          (S_ISDIR(info.st_mode)   ? "a folder"
           : S_ISLNK(info.st_mode) ? "a symbolic link"
                                   : "no regular file") +
          ", not a frame; move it away first";
    break;
  }
  closedir(stream);
  return why;
}

std::string NumberedName(const char* prefix, long number) {
  char name[40];
  std::snprintf(name, sizeof name, "%s-%05ld.png", prefix, number);
  return name;
}

}  // namespace

std::string OpeningFrameName(long retrace) {
  return NumberedName("opening", retrace);
}

std::string EndingFrameName(long retrace) {
  return NumberedName("ending", retrace);
}

bool IsFrameFileName(const std::string& name) {
  for (const std::string_view prefix : {"tick-", "opening-", "ending-"}) {
    if (name.size() != prefix.size() + 9 || !name.starts_with(prefix) || !name.ends_with(".png")) {
      continue;
    }
    const std::string_view digits = std::string_view(name).substr(prefix.size(), 5);
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  }
  return false;
}

FramesFolder::~FramesFolder() {
  Discard();
}

std::string FramesFolder::Prepare(const std::string& dir) {
  dir_ = dir;
  fs::path path = fs::path(dir).lexically_normal();
  if (path.has_relative_path() && !path.has_filename()) path = path.parent_path();
  if (std::string why = DanglingLink(path); !why.empty()) return why;
  if (const int error = MakeFolders(path)) return std::strerror(error);
  lock_ = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock_ < 0) return std::strerror(errno);
  if (flock(lock_, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) return std::strerror(errno);
    // The folders are the other run's now, even those made here a moment ago.
    run::ForgetCreatedDirs();
    return "in use by another run";
  }
  if (std::string why = Obstacle(lock_); !why.empty()) return why;
  std::string work = (path / ".quillex-frames-XXXXXX").string();
  if (mkdtemp(work.data()) == nullptr) return std::strerror(errno);
  work_ = work;
  run::AddTree(work_);
  return "";
}

int FramesFolder::Write(uint16_t tick, const uint8_t* pixels, const uint8_t* dac6) {
  return WriteNamed(fs::path(FrameFileName("", tick)).filename().string(), pixels, dac6);
}

int FramesFolder::WriteNamed(const std::string& name, const uint8_t* pixels, const uint8_t* dac6) {
  const std::string path = work_ + "/" + name;
  const int error = WritePngFile(path, pixels, dac6);
  // The first pass of the frame loop presents tick 75 twice: the second picture wins.
  if (error == 0 && (written_.empty() || written_.back() != path)) written_.push_back(path);
  return error;
}

int FramesFolder::Commit() {
  // This run's frames first, then the rest of an earlier run's: a failure midway leaves no
  // folder with fewer frames than before.
  std::set<std::string> names;
  for (const std::string& from : written_) {
    const std::string name = fs::path(from).filename().string();
    const std::string to = (fs::path(dir_) / name).string();
    if (rename(from.c_str(), to.c_str()) != 0) return errno;
    names.insert(name);
  }
  written_.clear();
  DIR* stream = opendir(dir_.c_str());
  if (stream == nullptr) return errno;
  while (const dirent* entry = readdir(stream)) {
    // Only frame files: whatever else took a frame's name meanwhile is not ours.
    struct stat info {};
    if (IsFrameFileName(entry->d_name) && !names.contains(entry->d_name) &&
        fstatat(dirfd(stream), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode)) {
      unlinkat(dirfd(stream), entry->d_name, 0);
    }
  }
  closedir(stream);
  rmdir(work_.c_str());
  run::DropTree(work_);
  work_.clear();
  return 0;
}

void FramesFolder::Discard() {
  if (!work_.empty()) {
    for (const std::string& file : written_) unlink(file.c_str());
    rmdir(work_.c_str());
    run::DropTree(work_);
    work_.clear();
  }
  if (lock_ >= 0) close(lock_);
  lock_ = -1;
}

}  // namespace quillex::host
