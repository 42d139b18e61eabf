#include "outputs/output_plan.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "outputs/frames_folder.h"
#include "outputs/output_check.h"
#include "outputs/quote.h"

namespace quillex::host {
namespace {

std::optional<PlannedOutput> Planned(const char* option, const std::string& path) {
  if (path.empty()) return std::nullopt;
  return PlannedOutput{option, path, Inspect(path)};
}

// The frames folder, looked at as the file it is: a trailing slash says nothing more.
std::optional<PlannedOutput> PlannedFolder(const char* option, const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::string bare = path;
  while (bare.size() > 1 && bare.ends_with('/')) bare.pop_back();
  OutputTarget target = bare == "-" ? OutputTarget{} : Inspect(bare);
  target.path = path;
  target.stdoutStream = bare == "-";
  return PlannedOutput{option, path, target};
}

// A file that one of this run's frame files would overwrite.
bool IsFrameOf(const OutputTarget& file, const OutputTarget& frames) {
  return !file.stdoutStream && IsFrameFileName(file.name) && InFolder(file, frames);
}

// Two outputs on one file, and streams a container cannot be written to: mistakes on the
// command line. Empty when there is none.
std::string CheckCommandLine(const OutputPlan& plan) {
  const std::optional<PlannedOutput>& trace = plan.trace;
  const std::optional<PlannedOutput>& record = plan.record;
  const std::optional<PlannedOutput>& frames = plan.frames;
  if (frames && frames->target.stdoutStream) {
    return frames->Named() + ": frames need a folder, not standard output";
  }
  if (trace && record && SameFile(trace->target, record->target)) {
    return trace->Named() + " and " + record->Named() + " are the same file";
  }
  for (const std::optional<PlannedOutput>* file : {&trace, &record}) {
    if (!*file || !frames) continue;
    if (SameFile((*file)->target, frames->target)) {
      return (*file)->Named() + " and " + frames->Named() + " are the same file";
    }
    if (IsFrameOf((*file)->target, frames->target)) {
      return (*file)->Named() + " would be overwritten by a frame of " + frames->Named();
    }
  }
  if (record && record->target.exists && !record->target.regular &&
      !S_ISDIR(record->target.info.st_mode) && !Streamable(plan.container)) {
    return record->Named() +
           ": .mp4, .m4v and .mov are finished by seeking back, so they need a regular file; "
           ".mkv, .webm and .gif can go to a pipe or device";
  }
  return "";
}

// Whether every output can be written at all: empty, or the reason.
std::string CheckWritable(const OutputPlan& plan) {
  for (const std::optional<PlannedOutput>* file : {&plan.trace, &plan.record}) {
    if (!*file) continue;
    const OutputTarget& target = (*file)->target;
    if (target.error != 0) return (*file)->Named() + ": " + std::strerror(target.error);
    if (target.stdoutStream) continue;
    if (std::string why = CheckOutputFile(target); !why.empty()) {
      return (*file)->Named() + ": " + why;
    }
  }
  if (plan.record && NeedsFfmpeg(plan.container) && !FfmpegAvailable()) {
    return "--record: needs the ffmpeg program, which is not installed";
  }
  if (plan.frames && plan.frames->target.exists && !S_ISDIR(plan.frames->target.info.st_mode)) {
    return plan.frames->Named() + ": " + std::strerror(ENOTDIR);
  }
  return "";
}

VideoSize SettledSize(const OutputRequest& request, Container container) {
  if (request.videoWidth != 0) return {request.videoWidth, request.videoHeight};
  // A GIF's weight grows with its area: by default pixels are doubled across and rows repeated
  // two or three times, 4:3 with exact colours.
  if (container == Container::Gif) return {640, 480};
  return {};
}

}  // namespace

std::string PlannedOutput::Named() const {
  return std::string(option) + " " + Quoted(path);
}

std::string OutputPlan::Describe() const {
  if (record) return Quoted(record->path);
  if (frames) return Quoted(frames->path);
  return trace ? Quoted(trace->path) : std::string();
}

PlanResult PlanOutputs(const OutputRequest& request) {
  PlanResult result;
  OutputPlan& plan = result.plan;
  plan.trace = Planned("--trace", request.traceFile);
  plan.record = Planned("--record", request.recordFile);
  plan.frames = PlannedFolder("--frames", request.framesDir);
  if (plan.record) {
    plan.container = ContainerOf(request.recordFile).value_or(Container::Mkv);
    plan.videoSize = SettledSize(request, plan.container);
  }
  const OutputTarget standardOutput = Inspect("-");
  for (const std::optional<PlannedOutput>* file : {&plan.trace, &plan.record}) {
    if (*file && ((*file)->target.stdoutStream || SameFile((*file)->target, standardOutput))) {
      plan.stdoutTaken = true;
    }
  }
  if (result.why = CheckCommandLine(plan); !result.why.empty()) {
    result.status = 2;
  } else if (result.why = CheckWritable(plan); !result.why.empty()) {
    result.status = 1;
  }
  return result;
}

}  // namespace quillex::host
