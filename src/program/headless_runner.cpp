#include "program/headless_runner.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "monitor/video_frame.h"
#include "outputs/frames_folder.h"
#include "outputs/gif_writer.h"
#include "outputs/output_check.h"
#include "outputs/output_file.h"
#include "outputs/quote.h"
#include "outputs/run_cleanup.h"
#include "outputs/trace_writer.h"
#include "outputs/video_recorder.h"
#include "pc/virtual_clock.h"
#include "program/machine_setup.h"
#include "program/progress.h"
#include "stage/stage.h"

namespace quillex::host {

namespace {

std::string Named(const char* option, const std::string& path) {
  return std::string(option) + " " + Quoted(path);
}

// The outputs as the file system sees them, looked at once before anything is created.
struct Targets {
  OutputTarget trace, record, frames, standardOutput;
  bool hasTrace = false, hasRecord = false, hasFrames = false;
};

Targets Inspected(const Options& options) {
  Targets t;
  t.standardOutput = Inspect("-");
  if ((t.hasTrace = !options.traceFile.empty())) t.trace = Inspect(options.traceFile);
  if ((t.hasRecord = !options.recordFile.empty())) t.record = Inspect(options.recordFile);
  if ((t.hasFrames = !options.framesDir.empty())) t.frames = Inspect(options.framesDir);
  return t;
}

// A file that one of this run's frame files would overwrite.
bool IsFrameOf(const OutputTarget& file, const OutputTarget& frames) {
  const std::filesystem::path resolved = file.resolved;
  return !file.stdoutStream && IsFrameFileName(resolved.filename().string()) &&
         resolved.parent_path().string() == frames.resolved;
}

// Two outputs on one file, and streams a container cannot be written to: mistakes on the
// command line, said before anything is created. Empty when there is none.
std::string CheckCommandLine(const Options& options, const Targets& t) {
  if (t.hasTrace && t.hasRecord && SameFile(t.trace, t.record)) {
    return Named("--trace", options.traceFile) + " and " + Named("--record", options.recordFile) +
           " are the same file";
  }
  for (const auto& [has, option, path, target] :
       {std::tuple{t.hasTrace, "--trace", options.traceFile, &t.trace},
        std::tuple{t.hasRecord, "--record", options.recordFile, &t.record}}) {
    if (!has || !t.hasFrames) continue;
    if (SameFile(*target, t.frames)) {
      return Named(option, path) + " and " + Named("--frames", options.framesDir) +
             " are the same file";
    }
    if (IsFrameOf(*target, t.frames)) {
      return Named(option, path) + " would be overwritten by a frame of " +
             Named("--frames", options.framesDir);
    }
  }
  if (t.hasRecord && t.record.exists && !t.record.regular &&
      !Streamable(*ContainerOf(options.recordFile))) {
    return Named("--record", options.recordFile) +
           ": .mp4, .m4v and .mov are finished by seeking back, so they need a regular file; "
           ".mkv, .webm and .gif can go to a pipe or device";
  }
  return "";
}

// Whether an output can be written at all, before the show starts: empty, or the reason.
std::string CheckWritable(const Options& options, const Targets& t) {
  for (const auto& [has, option, path, target] :
       {std::tuple{t.hasTrace, "--trace", options.traceFile, &t.trace},
        std::tuple{t.hasRecord, "--record", options.recordFile, &t.record}}) {
    if (!has || (target->exists && !target->regular) || target->stdoutStream) continue;
    if (std::string why = CheckOutputFile(target->resolved); !why.empty()) {
      return Named(option, path) + ": " + why;
    }
  }
  if (t.hasRecord && ContainerOf(options.recordFile) != Container::Gif && !FfmpegAvailable()) {
    return "--record: needs the ffmpeg program, which is not installed";
  }
  if (t.hasFrames && t.frames.exists && !S_ISDIR(t.frames.info.st_mode)) {
    return Named("--frames", options.framesDir) + ": not a directory";
  }
  return "";
}

// Hands the scripted input to the PC right after the timer interrupt that brings Ticks to each
// event's tick. Ticks counts from power-on during the opening and is set back to 75 when the
// frame loop starts, so the script waits for the loop: an event's tick means the show's tick.
class InputScript {
 public:
  InputScript(const std::vector<ScriptedInput>& events, pc::FrontPanel& panel)
      : events_(events), panel_(panel) {}

  void Arm() { armed_ = true; }

  void AfterTimer(uint16_t ticks) {
    if (!armed_) return;
    while (next_ < events_.size() && events_[next_].tick <= ticks) {
      const ScriptedInput& event = events_[next_++];
      switch (event.kind) {
        case ScriptedInput::Kind::Key:
          panel_.KeyByte(event.key);
          break;
        case ScriptedInput::Kind::RightDown:
          panel_.SetButton(pc::MouseButton::Right, true);
          break;
        case ScriptedInput::Kind::RightUp:
          panel_.SetButton(pc::MouseButton::Right, false);
          break;
      }
    }
  }

 private:
  const std::vector<ScriptedInput>& events_;
  pc::FrontPanel& panel_;
  size_t next_ = 0;
  bool armed_ = false;
};

class Outputs : public ShowObserver {
 public:
  Outputs(const Options& options, const Targets& targets, const pc::FrontPanel& panel,
          InputScript& script)
      : options_(options),
        targets_(targets),
        panel_(panel),
        script_(script),
        progress_(Describe(options)) {}

  // Creates every output; the first that cannot be started ends the run (exit 1).
  void Open() {
    if (targets_.hasFrames) {
      if (std::string why = frames_.Prepare(options_.framesDir); !why.empty()) {
        run::Fail(Named("--frames", options_.framesDir) + ": " + why);
      }
    }
    if (targets_.hasTrace) {
      if (const int error = trace_.Open(targets_.trace))
        FailWith("--trace", options_.traceFile, error);
    }
    if (targets_.hasRecord) {
      VideoSize size = options_.videoWidth == 0
                           ? VideoSize{}
                           : VideoSize{options_.videoWidth, options_.videoHeight};
      const Container container = *ContainerOf(options_.recordFile);
      int error = 0;
      if (container == Container::Gif) {
        // A GIF's weight grows with its area: by default each picture pixel is one GIF pixel.
        if (options_.videoWidth == 0) size = {320, 200};
        gif_ = std::make_unique<GifWriter>(size.width, size.height);
        error = gif_->Open(targets_.record);
      } else {
        recorder_ = std::make_unique<VideoRecorder>();
        error = recorder_->Open(targets_.record, container, size);
      }
      if (error != 0) FailWith("--record", options_.recordFile, error);
      indices_.resize(size_t{VideoSourceWidth} * VideoSourceLines);
    }
  }

  void AttachStage(const StageCore& stage) { stage_ = &stage; }

  void CrtcWritten(uint8_t index, uint8_t value) {
    if (!targets_.hasTrace) return;
    trace_.Crtc(Ticks(), index, value);
    CheckTrace();
  }

  void Retrace() {
    run::StopIfAsked();
    progress_.Update(lastFrameTick_, ++retraces_);
    if (!targets_.hasRecord) return;
    const bool text = panel_.TextMode();
    ScanOutIndices(panel_.VideoMemory(), panel_.MaxScanLine(), text, indices_.data());
    static constexpr std::array<uint8_t, 768> kBlack{};
    const uint8_t* dac = text ? kBlack.data() : panel_.Dac();
    const int error =
        gif_ ? gif_->AddRetrace(indices_.data(), dac) : recorder_->AddRetrace(indices_.data(), dac);
    if (error != 0) FailVideo(error);
  }

  void FramePassed(const PassRecord& pass) override {
    script_.Arm();
    lastFrameTick_ = pass.tick;
    if (targets_.hasTrace) {
      trace_.Frame(pass.tick, pass.pointerX, pass.pointerY, pass.targetX, pass.targetY,
                   pass.windows);
      CheckTrace();
    }
    if (targets_.hasFrames) {
      if (const int error = frames_.Write(pass.tick, panel_.VideoMemory(), panel_.Dac())) {
        FailWith("--frames", options_.framesDir, error);
      }
    }
  }

  // Ends every output and renames them into place; any failure ends the run (exit 1).
  void Finish(int code) {
    if (targets_.hasTrace) {
      const pc::ExitState state = panel_.AtExit();
      trace_.Exit(Ticks(), code, state.vectorsRestored, state.pitReload, state.dosTime);
      trace_.Flush();
      CheckTrace();
    }
    if (gif_) {
      if (const int error = gif_->Finish()) FailVideo(error);
    }
    if (recorder_) {
      if (const int error = recorder_->Finish()) FailVideo(error);
    }
    progress_.Clear();
    run::HoldStopSignals();
    if (targets_.hasFrames) {
      if (const int error = frames_.Commit()) FailWith("--frames", options_.framesDir, error);
    }
    if (targets_.hasTrace) {
      if (const int error = trace_.Close()) FailWith("--trace", options_.traceFile, error);
    }
    if (gif_ || recorder_) {
      if (const int error = gif_ ? gif_->Commit() : recorder_->Commit()) {
        FailWith("--record", options_.recordFile, error);
      }
    }
    run::ForgetCreatedDirs();
    run::ReleaseStopSignals();
  }

 private:
  static std::string Describe(const Options& options) {
    if (!options.recordFile.empty()) return Quoted(options.recordFile);
    if (!options.framesDir.empty()) return Quoted(options.framesDir);
    return Quoted(options.traceFile);
  }

  uint16_t Ticks() const { return stage_ == nullptr ? 0 : stage_->Tick(); }

  [[noreturn]] static void FailWith(const char* option, const std::string& path, int error) {
    run::Fail(Named(option, path) + ": " + std::strerror(error));
  }

  void CheckTrace() {
    const int error = trace_.Error();
    if (error == 0) return;
    // A reader that went away (a pager, head) ends the run quietly, as with other filters.
    if (error == EPIPE && !targets_.trace.regular) run::EndBySignal(SIGPIPE);
    FailWith("--trace", options_.traceFile, error);
  }

  [[noreturn]] void FailVideo(int error) {
    if (recorder_ && error == EPIPE) {
      recorder_->Finish();
      run::Fail(Named("--record", options_.recordFile) + ": " + recorder_->FailureReason());
    }
    if (recorder_ && error == EIO) {
      run::Fail(Named("--record", options_.recordFile) + ": " + recorder_->FailureReason());
    }
    if (error == EPIPE && !targets_.record.regular) run::EndBySignal(SIGPIPE);
    FailWith("--record", options_.recordFile, error);
  }

  const Options& options_;
  const Targets& targets_;
  const pc::FrontPanel& panel_;
  InputScript& script_;
  const StageCore* stage_ = nullptr;
  Progress progress_;
  FramesFolder frames_;
  TraceWriter trace_;
  std::unique_ptr<VideoRecorder> recorder_;
  std::unique_ptr<GifWriter> gif_;
  std::vector<uint8_t> indices_;
  int lastFrameTick_ = 0;
  long retraces_ = 0;
};

}  // namespace

int RunHeadless(const Options& options) {
  run::CatchStopSignals();
  const Targets targets = Inspected(options);
  if (std::string why = CheckCommandLine(options, targets); !why.empty()) {
    std::fprintf(stderr, "quillex: %s\n%s\n", why.c_str(), UsageHint().c_str());
    return 2;
  }
  if (std::string why = CheckWritable(options, targets); !why.empty()) {
    std::fprintf(stderr, "quillex: %s\n", why.c_str());
    return 1;
  }
  // A dead encoder or reader shows up as a failed write, never as a silent end.
  signal(SIGPIPE, SIG_IGN);
  Stage<pc::VirtualClock> stage(MachineFromOptions(options));
  pc::FrontPanel& panel = stage.Panel();
  InputScript script(options.input, panel);
  Outputs outputs(options, targets, panel, script);
  outputs.Open();
  outputs.AttachStage(stage);
  stage.SetObserver(&outputs);
  panel.WatchCrtc([&outputs](uint8_t index, uint8_t value) { outputs.CrtcWritten(index, value); });
  stage.Clock().onRetrace = [&outputs] { outputs.Retrace(); };
  panel.WatchTimer([&script, &stage] { script.AfterTimer(stage.Tick()); });

  const int code = stage.Run();
  outputs.Finish(code);
  // What DOS printed; kept off standard output when an output streams there.
  const bool stdoutTaken =
      (targets.hasTrace && SameFile(targets.trace, targets.standardOutput)) ||
      (targets.hasRecord && SameFile(targets.record, targets.standardOutput)) ||
      targets.trace.stdoutStream;
  std::FILE* console = stdoutTaken ? stderr : stdout;
  std::fwrite(panel.Console().data(), 1, panel.Console().size(), console);
  if (std::fflush(console) != 0 && errno == EPIPE) return code;
  return code;
}

}  // namespace quillex::host
