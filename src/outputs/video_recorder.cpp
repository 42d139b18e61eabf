#include "outputs/video_recorder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <numeric>

#include "monitor/scan_out.h"
#include "monitor/video_frame.h"
#include "outputs/run_cleanup.h"

extern char** environ;

namespace quillex::host {
namespace {

constexpr size_t kIndexBytes = size_t{VideoSourceWidth} * VideoSourceLines;
constexpr size_t kPaletteBytes = 1024;

// Whole blocks of 320 x 200 keep today's exact pixels and are tagged to show at 4:3; any other
// size shows the picture at 4:3 in the middle, with black bars and square pixels.
std::string ScaleFilters(VideoSize size, const std::string& lastOptions) {
  if (size.width % VideoSourceWidth == 0 && size.height % 200 == 0) {
    const int across = 4 * size.height, down = 3 * size.width;
    const int common = std::gcd(across, down);
    return "scale=" + std::to_string(size.width) + ":" + std::to_string(size.height) +
           ":flags=neighbor" + lastOptions + ",setsar=" + std::to_string(across / common) + ":" +
           std::to_string(down / common);
  }
  int width = size.width, height = size.height;
  if (width * 3 > height * 4) {
    width = height * 4 / 3 / 2 * 2;
  } else {
    height = width * 3 / 4 / 2 * 2;
  }
  // Sharp scaling: whole multiples of each picture pixel by repetition, then (only when the size
  // asks for more) one linear step for the remainder, so every row keeps nearly the same height.
  const int blockWidth = VideoSourceWidth * std::max(1, width / VideoSourceWidth);
  const int blockHeight = 200 * std::max(1, height / 200);
  std::string filters =
      "scale=" + std::to_string(blockWidth) + ":" + std::to_string(blockHeight) + ":flags=neighbor";
  if (blockWidth != width || blockHeight != height) {
    filters += ",format=rgb24,scale=" + std::to_string(width) + ":" + std::to_string(height) +
               ":flags=bilinear";
  }
  filters += lastOptions;
  if (width != size.width || height != size.height) {
    // Even offsets keep the halved colour planes of 4:2:0 in step with the picture.
    filters += ",pad=" + std::to_string(size.width) + ":" + std::to_string(size.height) + ":" +
               std::to_string((size.width - width) / 4 * 2) + ":" +
               std::to_string((size.height - height) / 4 * 2) + ":black";
  }
  return filters + ",setsar=1";
}

}  // namespace

std::vector<std::string> FfmpegArguments(Container container, VideoSize size,
                                         const std::string& file) {
  std::vector<std::string> args = {"ffmpeg",        "-hide_banner", "-loglevel",   "error",
                                   "-nostdin",      "-y",           "-f",          "rawvideo",
                                   "-pixel_format", "pal8",         "-video_size", "320x400",
                                   "-framerate",    "70",           "-i",          "pipe:0"};
  // Exact repeats of the last picture are dropped before the encoder; the rest keep their time.
  const std::string changed = "format=rgb24,mpdecimate=hi=0:lo=0:frac=0:max=0,";
  const std::vector<std::string> yuv709 = {"-colorspace", "bt709", "-color_primaries", "bt709",
                                           "-color_trc",  "bt709", "-color_range",     "tv"};
  const std::string toYuv = ":out_color_matrix=bt709:out_range=tv,format=yuv420p";
  std::vector<std::string> codec;
  std::string muxer;
  switch (container) {
    case Container::Mp4:
    case Container::Mov:
      args.insert(args.end(), {"-filter:v", changed + ScaleFilters(size, toYuv)});
      codec = {"-c:v", "libx264", "-preset", "ultrafast", "-crf", "20"};
      codec.insert(codec.end(), yuv709.begin(), yuv709.end());
      codec.insert(codec.end(), {"-movflags", "+faststart"});
      muxer = container == Container::Mov ? "mov" : "mp4";
      break;
    case Container::Mkv:
      // Lossless RGB: every decoded picture is the picture that was shown.
      args.insert(args.end(), {"-filter:v", changed + ScaleFilters(size, ",format=rgb24")});
      codec = {"-c:v",         "libx264rgb", "-preset",
               "ultrafast",    "-qp",        "0",
               "-colorspace",  "rgb",        "-color_primaries",
               "bt709",        "-color_trc", "iec61966-2-1",
               "-color_range", "pc"};
      muxer = "matroska";
      break;
    case Container::Webm:
      args.insert(args.end(), {"-filter:v", changed + ScaleFilters(size, toYuv)});
      codec = {"-c:v",    "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8",
               "-row-mt", "1",          "-b:v",      "0",        "-crf",      "30"};
      codec.insert(codec.end(), yuv709.begin(), yuv709.end());
      muxer = "webm";
      break;
    case Container::Gif:
      break;
  }
  args.insert(args.end(), {"-fps_mode", "vfr"});
  args.insert(args.end(), codec.begin(), codec.end());
  args.insert(args.end(), {"-f", muxer, file});
  return args;
}

VideoRecorder::~VideoRecorder() {
  Stop();
  file_.Discard();
}

int VideoRecorder::Open(const OutputTarget& target) {
  if (const int error = file_.Open(target)) return error;
  // ffmpeg opens a temporary file itself, from within its folder and by a file: URL, so that no
  // part of a name is read as a protocol or an option and no path grows too long; a stream it
  // gets as its standard output.
  const bool direct = file_.Direct();
  streaming_ = direct;
  const std::string url = direct ? "pipe:1" : "file:" + file_.TempName();
  const int output = direct ? file_.fd() : -1;
  if (!direct) file_.CloseDescriptor();

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return errno;
  // Our end never blocks: a stalled encoder must not hold up a stop signal.
  fcntl(fds[1], F_SETFL, O_NONBLOCK);
  log_ = memfd_create("quillex-ffmpeg-log", MFD_CLOEXEC);
  // A dead ffmpeg must show up as a failed write, not end the program.
  signal(SIGPIPE, SIG_IGN);
  // Room for a few pictures, so the show and the encoder overlap; best effort.
  fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  if (output >= 0) posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  if (log_ >= 0) posix_spawn_file_actions_adddup2(&actions, log_, STDERR_FILENO);
  if (!direct) posix_spawn_file_actions_addfchdir_np(&actions, file_.FolderFd());
  const std::vector<std::string> arguments = FfmpegArguments(container_, size_, url);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // Its own process group: Ctrl+C in a terminal reaches us, and we stop it. Default signal
  // handling and nothing blocked, whatever this thread has.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  for (const int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&signals, signal);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  pid_t child = -1;
  const int spawned = posix_spawnp(&child, "ffmpeg", &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  if (spawned != 0) {
    close(fds[1]);
    file_.Discard();
    return spawned;
  }
  child_ = child;
  run::SetEncoder(child_);
  pipe_ = fds[1];
  packet_.resize(kIndexBytes + kPaletteBytes);
  return 0;
}

int VideoRecorder::AddRetrace(const uint8_t* indices, const uint8_t* dac6) {
  if (pipe_ < 0) return EBADF;
  std::memcpy(packet_.data(), indices, kIndexBytes);
  // The palette after the pixels, as 32-bit ARGB words in this machine's byte order.
  uint8_t* palette = packet_.data() + kIndexBytes;
  const std::array<uint32_t, 256> colours = DacColours(dac6);
  for (int i = 0; i < 256; ++i) {
    const uint32_t word = 0xFF000000u | colours[i];
    std::memcpy(palette + 4 * i, &word, 4);
  }
  ++frames_;
  return WriteAll(pipe_, packet_.data(), packet_.size());
}

int VideoRecorder::Finish() {
  if (child_ < 0) return EBADF;
  if (frames_ == 0) {
    // A show that ended before its first retrace still leaves a playable (black) video.
    const std::vector<uint8_t> black(kIndexBytes + 768, 0);
    if (const int error = AddRetrace(black.data(), black.data() + kIndexBytes)) {
      Stop();
      file_.Discard();
      return error;
    }
  }
  close(pipe_);
  pipe_ = -1;
  const int error = Wait();
  if (error != 0) file_.Discard();
  return error;
}

int VideoRecorder::Wait() {
  int status = 0;
  // An encoder that never finishes must not hold up a stop signal either: wait in poll.
  const int exited = static_cast<int>(syscall(SYS_pidfd_open, child_, 0));
  if (exited >= 0) {
    run::WaitFor(exited, POLLIN);
    close(exited);
  }
  while (waitpid(child_, &status, 0) < 0) {
    if (errno != EINTR) break;
    run::StopIfAsked();
  }
  child_ = -1;
  run::DropEncoder();
  status_ = status;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : EIO;
}

void VideoRecorder::Stop() {
  if (pipe_ >= 0) close(pipe_);
  pipe_ = -1;
  if (child_ < 0) return;
  kill(-child_, SIGKILL);
  while (waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
  }
  child_ = -1;
  run::DropEncoder();
}

VideoFailure VideoRecorder::Explain(int error) {
  if (error == EPIPE) {
    // The encoder ended early: what it met says why.
    Finish();
  } else if (error != EIO) {
    return VideoOutput::Explain(error);
  }
  // A reader that quit shows as a broken pipe, whatever else the encoder met after it.
  const std::string log = EncoderLog();
  const bool readerGone = streaming_ && log.find(std::strerror(EPIPE)) != std::string::npos;
  return {readerGone, EncoderReason(log)};
}

std::string VideoRecorder::EncoderLog() const {
  std::string log;
  if (log_ >= 0) {
    char buffer[4096];
    ssize_t got;
    off_t at = 0;
    while ((got = pread(log_, buffer, sizeof buffer, at)) > 0) {
      log.append(buffer, static_cast<size_t>(got));
      at += got;
    }
  }
  return log;
}

std::string VideoRecorder::EncoderReason(const std::string& log) const {
  for (const int error :
       {ENOSPC, EDQUOT, EFBIG, EIO, EROFS, EACCES, EPERM, ENOENT, ENOTDIR, EISDIR, EPIPE, ENXIO}) {
    const char* text = std::strerror(error);
    if (log.find(text) != std::string::npos) return text;
  }
  if (WIFSIGNALED(status_)) return "the ffmpeg program was killed";
  return "the ffmpeg program failed";
}

}  // namespace quillex::host
