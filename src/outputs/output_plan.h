// The outputs a headless run was asked for, looked at once: every target inspected and every
// check done before anything is created, so a run that starts can write all it was asked to.
#pragma once
#include <optional>
#include <string>

#include "outputs/output_file.h"
#include "outputs/video_output.h"

namespace quillex::host {

struct OutputRequest {
  std::string framesDir, recordFile, traceFile;  // empty: not asked for
  int videoWidth = 0, videoHeight = 0;           // 0: the container's default
};

// One output of the plan, and how messages name it.
struct PlannedOutput {
  const char* option;  // "--trace"
  std::string path;    // as given
  OutputTarget target;
  // The option and the quoted path, to begin a message with.
  std::string Named() const;
};

struct OutputPlan {
  std::optional<PlannedOutput> trace, record, frames;
  Container container = Container::Mp4;  // of the record
  VideoSize videoSize;                   // of the record, settled
  // An output streams to standard output, so what DOS prints goes to standard error.
  bool stdoutTaken = false;
  // What a progress line names: the video, else the frames folder, else the trace.
  std::string Describe() const;
};

struct PlanResult {
  OutputPlan plan;
  int status = 0;   // 0; 2 for a command-line mistake; 1 when an output cannot be written
  std::string why;  // one line, without the program's name
};

PlanResult PlanOutputs(const OutputRequest& request);

}  // namespace quillex::host
