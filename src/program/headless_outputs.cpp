/*
 * Drives the run's outputs: frame files, the trace and the video record. `Open` starts each
 * requested output. After that, CRTC writes, retraces and frame passes feed them, and `Finish`
 * writes the exit record and commits them in turn. Any output error ends the run through
 * `run::Fail`, or as SIGPIPE when the reader of a pipe has gone.
 */
#include "program/headless_outputs.h"

#include <signal.h>

#include <cstring>
#include <string>
#include <utility>

#include "monitor/video_frame.h"
#include "outputs/run_cleanup.h"

namespace quillex::host {
namespace {

// Used as the palette in text modes. Its size also serves as the length of the palette appended to
// each outside-loop picture.
constexpr std::array<uint8_t, 768> kBlack{};

// Prefixes the output's name to the system error text and does not return.
[[noreturn]] void FailWith(const PlannedOutput& output, int error) {
  run::Fail(output.Named() + ": " + std::strerror(error));
}

}  // namespace

HeadlessOutputs::HeadlessOutputs(const OutputPlan& plan, const StageCore& stage,
                                 InputScript& script)
    : plan_(plan), stage_(stage), script_(script), progress_(plan.Describe()) {}

void HeadlessOutputs::Open() {
  if (plan_.frames) {
    // An empty string means the directory is ready; anything else is the reason it is not.
    if (std::string why = frames_.Prepare(plan_.frames->path); !why.empty()) {
      run::Fail(plan_.frames->Named() + ": " + why);
    }
  }
  if (plan_.trace) {
    if (const int error = trace_.Open(plan_.trace->target)) FailWith(*plan_.trace, error);
  }
  if (plan_.record) {
    video_ = MakeVideoOutput(plan_.container, plan_.videoSize);
    if (const int error = video_->Open(plan_.record->target)) FailWith(*plan_.record, error);
  }
  // One index per source pixel of every scan line, needed both by the video and by outside-loop
  // pictures.
  if (plan_.record || plan_.frames) indices_.resize(size_t{VideoSourceWidth} * VideoSourceLines);
}

void HeadlessOutputs::CrtcWritten(uint8_t index, uint8_t value) {
  // CRTC writes concern only the trace.
  if (!plan_.trace) return;
  trace_.Crtc(stage_.Tick(), index, value);
  CheckTrace();
}

void HeadlessOutputs::Retrace() {
  run::StopIfAsked();
  progress_.Update(lastFrameTick_, retraces_ + 1);
  // During the desktop loop, frames come from `FramePassed`. In other phases they are taken from
  // each retrace's scan-out.
  const bool outsideLoop = plan_.frames && stage_.Phase() != ShowPhase::Desktop;
  const pc::FrontPanel& panel = stage_.Panel();
  if (video_ || outsideLoop) {
    ScanOutIndices(panel.VideoMemory(), panel.MaxScanLine(), panel.TextMode(), indices_.data());
  }
  // The DAC is read only in mode 13h; text modes always record black.
  const uint8_t* dac = panel.TextMode() ? kBlack.data() : panel.Dac();
  if (video_) {
    if (const int error = video_->AddRetrace(indices_.data(), dac)) FailVideo(error);
  }
  // Runs after the video has taken `indices_`, since both read the same scan-out.
  if (outsideLoop) WritePictureOutsideLoop(dac);
  ++retraces_;
}

// Outside the frame loop the frames are what the monitor shows, every other scan line of the
// 400, so the collapse and a text mode show as the viewer saw them; with two lines a row that
// is exactly video memory.
void HeadlessOutputs::WritePictureOutsideLoop(const uint8_t* dac) {
  // 200 picture rows, followed by 768 palette bytes.
  constexpr size_t kPixels = size_t{VideoSourceWidth} * 200;
  std::vector<uint8_t>& picture = outsideTaken_;
  picture.resize(kPixels + kBlack.size());
  for (size_t row = 0; row < 200; ++row) {
    std::memcpy(picture.data() + row * VideoSourceWidth,
                indices_.data() + 2 * row * VideoSourceWidth, VideoSourceWidth);
  }
  std::memcpy(picture.data() + kPixels, dac, kBlack.size());
  // A picture whose pixels and palette match the last one written is skipped, so a still screen
  // writes one file.
  if (picture == outsideShown_) return;
  // The buffers trade places, so no retrace allocates.
  std::swap(outsideShown_, outsideTaken_);
  // The name carries the retrace count, with separate names for the opening and the ending.
  const std::string name = stage_.Phase() == ShowPhase::Opening ? OpeningFrameName(retraces_)
                                                                : EndingFrameName(retraces_);
  if (const int error =
          frames_.WriteNamed(name, outsideShown_.data(), outsideShown_.data() + kPixels)) {
    FailWith(*plan_.frames, error);
  }
}

void HeadlessOutputs::FramePassed(const PassRecord& pass) {
  script_.Arm();
  lastFrameTick_ = pass.tick;
  if (plan_.trace) {
    trace_.Frame(pass.tick, pass.pointerX, pass.pointerY, pass.targetX, pass.targetY, pass.windows);
    CheckTrace();
  }
  if (plan_.frames) {
    const pc::FrontPanel& panel = stage_.Panel();
    if (const int error = frames_.Write(pass.tick, panel.VideoMemory(), panel.Dac())) {
      FailWith(*plan_.frames, error);
    }
    // The ending's first picture is written even when it equals the last pass's.
    outsideShown_.clear();
  }
}

// The exit record is written and flushed before anything closes. The commits then run after
// progress is cleared, with stop signals held until created directories are forgotten.
void HeadlessOutputs::Finish(int code) {
  if (plan_.trace) {
    const pc::ExitState state = stage_.Panel().AtExit();
    trace_.Exit(stage_.Tick(), code, state.vectorsRestored, state.pitReload, state.dosTime);
    trace_.Flush();
    CheckTrace();
  }
  if (video_) {
    if (const int error = video_->Finish()) FailVideo(error);
  }
  progress_.Clear();
  run::HoldStopSignals();
  if (plan_.frames) {
    if (const int error = frames_.Commit()) FailWith(*plan_.frames, error);
  }
  if (plan_.trace) {
    if (const int error = trace_.Close()) FailWith(*plan_.trace, error);
  }
  if (video_) {
    if (const int error = video_->Commit()) FailWith(*plan_.record, error);
  }
  run::ForgetCreatedDirs();
  run::ReleaseStopSignals();
}

// Called after each trace write, since trace errors are collected and read back here.
void HeadlessOutputs::CheckTrace() {
  const int error = trace_.Error();
  if (error == 0) return;
  // A reader that went away (a pager, head) ends the run quietly, as with other filters.
  if (error == EPIPE && !plan_.trace->target.regular) run::EndBySignal(SIGPIPE);
  FailWith(*plan_.trace, error);
}

// The video output interprets its own error code. A reader that has gone ends the run as SIGPIPE;
// any other error fails with the output's name and the reason.
void HeadlessOutputs::FailVideo(int error) {
  const VideoFailure failure = video_->Explain(error);
  if (failure.readerGone) run::EndBySignal(SIGPIPE);
  run::Fail(plan_.record->Named() + ": " + failure.reason);
}

}  // namespace quillex::host
