#include "host/video_recorder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "host/output_check.h"
#include "host/scan_out.h"

extern char** environ;

namespace quillex::host {
namespace {

constexpr size_t kFrameBytes = size_t{ScanWidth} * ScanLines * 3;
constexpr std::array<const char*, 4> kContainers = {".mp4", ".m4v", ".mov", ".mkv"};

std::string LowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// Scaled with nearest neighbour before the chroma is subsampled, so pixels stay crisp blocks;
// ultrafast keeps a whole show (about 5,600 frames) well inside real time on one core.
std::vector<std::string> FfmpegArguments(const std::string& output) {
  return {"ffmpeg",     "-hide_banner", "-loglevel",
          "error",      "-nostdin",     "-y",
          "-f",         "rawvideo",     "-pixel_format",
          "rgb24",      "-video_size",  "320x400",
          "-framerate", "70",           "-i",
          "pipe:0",     "-vf",          "scale=1280:960:flags=neighbor,format=yuv420p",
          "-c:v",       "libx264",      "-preset",
          "ultrafast",  "-tune",        "animation",
          "-crf",       "18",           "-movflags",
          "+faststart", output};
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

VideoRecorder::~VideoRecorder() {
  Abandon();
}

std::string VideoRecorder::CheckPath(const std::string& path) {
  const std::string extension = LowerExtension(path);
  if (std::find(kContainers.begin(), kContainers.end(), extension) != kContainers.end()) {
    return "";
  }
  return "'" + path + "': the video must be .mp4, .m4v, .mov or .mkv";
}

bool VideoRecorder::Open(const std::string& path) {
  Abandon();
  if (!CheckPath(path).empty()) return false;
  path_ = path;
  partial_ = PartialPath(path);
  failed_ = false;
  frames_ = 0;

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  // A dead ffmpeg must show up as a failed write, not end the program.
  signal(SIGPIPE, SIG_IGN);
  // Room for a few frames, so the show and the encoder overlap; best effort.
  fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  // The user's path goes in as one argv entry: no shell ever sees it.
  const std::vector<std::string> arguments = FfmpegArguments(partial_);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // ffmpeg starts with default signal handling and nothing blocked, whatever this thread has.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigaddset(&signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t child = -1;
  const int spawned = posix_spawnp(&child, "ffmpeg", &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  if (spawned != 0) {
    close(fds[1]);
    return false;
  }
  child_ = child;
  pipe_ = fds[1];
  return true;
}

void VideoRecorder::AddFrame(const uint8_t* rgb320x400) {
  if (pipe_ < 0 || failed_) return;
  if (!WriteAll(pipe_, rgb320x400, kFrameBytes)) failed_ = true;
  ++frames_;
}

bool VideoRecorder::Close() {
  if (child_ < 0) return false;
  if (frames_ == 0) {
    // A show that ended before its first retrace still leaves a playable (black) video.
    const std::vector<uint8_t> black(kFrameBytes, 0);
    AddFrame(black.data());
  }
  close(pipe_);
  pipe_ = -1;
  int status = 0;
  while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
  }
  child_ = -1;
  const bool encoded = !failed_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!encoded) {
    std::remove(partial_.c_str());
    return false;
  }
  return CommitPartial(partial_, path_);
}

void VideoRecorder::Abandon() {
  if (child_ < 0) return;
  close(pipe_);
  pipe_ = -1;
  kill(child_, SIGTERM);
  int status = 0;
  while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
  }
  child_ = -1;
  std::remove(partial_.c_str());
}

}  // namespace quillex::host
