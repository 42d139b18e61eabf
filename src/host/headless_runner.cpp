/*
 * Runs the show to completion on a virtual clock, with no window, feeding it scripted input and
 * writing the requested trace, video recording and PNG frames. RunHeadless first checks every
 * output, then builds the PC and the show, opens the writers, and only then hooks the CRTC,
 * retrace and timer callbacks to Outputs and InputScript. Outputs arms the script on the first
 * passed frame, so no input reaches the PC before the frame loop runs. After Run returns, the PC's
 * console text goes to stdout and Finish closes every writer.
 */
#include "host/headless_runner.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/machine_setup.h"
#include "host/output_check.h"
#include "host/png_writer.h"
#include "host/scan_out.h"
#include "host/trace_writer.h"
#include "host/video_recorder.h"
#include "pc/small_pc.h"
#include "pc/virtual_clock.h"
#include "show/show.h"

namespace quillex::host {

namespace {

// A null title becomes an empty string; otherwise exactly length chars are taken.
std::string AsText(const ShortString* title) {
  return title == nullptr ? std::string() : std::string(title->chars, title->length);
}

// Every output is checked before the show starts; empty when all can be written.
std::string CheckOutputs(const Options& options) {
  if (!options.traceFile.empty()) {
    // Checks run in a fixed order (trace, record path, ffmpeg, record file, frames directory), and
    // only the first failure is reported.
    if (std::string why = CheckOutputFile(options.traceFile); !why.empty()) return why;
  }
  if (!options.recordFile.empty()) {
    if (std::string why = VideoRecorder::CheckPath(options.recordFile); !why.empty()) return why;
    if (!FfmpegAvailable()) return "--record needs the ffmpeg program, which is not installed";
    if (std::string why = CheckOutputFile(options.recordFile); !why.empty()) return why;
  }
  if (!options.framesDir.empty()) {
    if (std::string why = CheckOutputDirectory(options.framesDir); !why.empty()) return why;
  }
  return {};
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
    // Events go out in vector order. The loop stops at the first event still in the future, and
    // one timer tick can hand over several events: with ticks 80, 80, 90 and Ticks at 80, two are
    // sent and next_ becomes 2.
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
  // Index of the first event not yet handed over.
  size_t next_ = 0;
  bool armed_ = false;
};

class Outputs : public ShowObserver {
 public:
  Outputs(const Options& options, const pc::FrontPanel& panel, InputScript& script)
      : options_(options), panel_(panel), script_(script) {}

  // False as soon as any requested writer fails to open.
  bool Open() {
    if (!options_.traceFile.empty() && !trace_.Open(options_.traceFile)) return false;
    if (!options_.recordFile.empty() && !recorder_.Open(options_.recordFile)) return false;
    return true;
  }

  void AttachShow(Show& show) { show_ = &show; }

  void CrtcWritten(uint8_t index, uint8_t value) {
    if (!options_.traceFile.empty()) trace_.Crtc(Ticks(), index, value);
  }

  // Runs on every retrace of the virtual clock, so the recording follows retraces, while --frames
  // follows frames the show presents.
  void Retrace() {
    if (options_.recordFile.empty()) return;
    const ScanOutState state{panel_.VideoMemory(), panel_.Dac(), panel_.MaxScanLine(),
                             panel_.TextMode()};
    ScanOut(state, rgb_.data());
    recorder_.AddFrame(rgb_.data());
  }

  void FramePassed(const Show& show, uint16_t tick) override {
    // Arming repeats on every frame, which has no further effect after the first.
    script_.Arm();
    if (!options_.traceFile.empty()) {
      std::vector<std::string> titles;
      for (const ShortString* title : show.OpenWindowTitles()) titles.push_back(AsText(title));
      trace_.Frame(tick, show.pointer.PosX.load(), show.pointer.PosY.load(),
                   show.pointer.TargetX.load(), show.pointer.TargetY.load(), titles);
    }
    if (!options_.framesDir.empty()) {
      // The PNG write is evaluated before the && framesOk_, so frames keep being written after one
      // has failed, and the failure still sticks.
      framesOk_ = WriteIndexedPng(FrameFileName(options_.framesDir, tick), panel_.VideoMemory(),
                                  panel_.Dac()) &&
                  framesOk_;
    }
  }

  bool Finish(int code) {
    bool ok = framesOk_;
    if (!options_.traceFile.empty()) {
      const pc::ExitState state = panel_.AtExit();
      trace_.Exit(Ticks(), code, state.vectorsRestored, state.pitReload, state.dosTime);
      // Close comes before && ok, so each writer is closed even when an earlier step already
      // failed.
      ok = trace_.Close() && ok;
    }
    if (!options_.recordFile.empty()) ok = recorder_.Close() && ok;
    return ok;
  }

 private:
  uint16_t Ticks() const {
    // Gives 0 until AttachShow has run.
    return show_ == nullptr ? 0 : show_->clock.Ticks.load(std::memory_order_relaxed);
  }

  const Options& options_;
  const pc::FrontPanel& panel_;
  InputScript& script_;
  Show* show_ = nullptr;
  TraceWriter trace_;
  VideoRecorder recorder_;
  // One RGB frame, three bytes per scanned-out pixel, reused for every retrace.
  std::vector<uint8_t> rgb_ = std::vector<uint8_t>(ScanWidth * ScanLines * 3);
  bool framesOk_ = true;
};

}  // namespace

// Returns 1 on any output problem; otherwise the show's own exit code.
int RunHeadless(const Options& options) {
  if (std::string why = CheckOutputs(options); !why.empty()) {
    std::fprintf(stderr, "quillex: %s\n", why.c_str());
    return 1;
  }
  pc::VirtualClock clock;
  pc::SmallPc pc(MachineFromOptions(options), clock);
  auto show = std::make_unique<Show>(pc);
  pc::FrontPanel& panel = pc.Panel();
  InputScript script(options.input, panel);
  Outputs outputs(options, panel, script);
  if (!outputs.Open()) {
    std::fprintf(stderr, "quillex: cannot start writing the requested output\n");
    return 1;
  }
  outputs.AttachShow(*show);
  show->SetObserver(&outputs);
  // The hooks are installed after the writers are open and before Run; the references they capture
  // stay alive until Run has returned.
  panel.WatchCrtc([&outputs](uint8_t index, uint8_t value) { outputs.CrtcWritten(index, value); });
  clock.onRetrace = [&outputs] { outputs.Retrace(); };
  panel.WatchTimer(
      [&script, &show] { script.AfterTimer(show->clock.Ticks.load(std::memory_order_relaxed)); });

  const int code = show->Run();
  // The console text is written even when finishing the outputs then fails.
  std::fwrite(panel.Console().data(), 1, panel.Console().size(), stdout);
  std::fflush(stdout);
  if (!outputs.Finish(code)) {
    std::fprintf(stderr, "quillex: writing the output failed\n");
    return 1;
  }
  return code;
}

}  // namespace quillex::host
