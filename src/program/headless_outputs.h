// What a headless run writes, made from its output plan: the trace, the frames and the video,
// fed by the show's passes, the CRT controller and every retrace.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "outputs/frames_folder.h"
#include "outputs/output_plan.h"
#include "outputs/trace_writer.h"
#include "outputs/video_output.h"
#include "program/input_script.h"
#include "program/progress.h"
#include "stage/stage.h"

namespace quillex::host {

class HeadlessOutputs : public ShowObserver {
 public:
  HeadlessOutputs(const OutputPlan& plan, const StageCore& stage, InputScript& script);

  // Creates every output; the first that cannot be started ends the run (exit 1).
  void Open();
  void CrtcWritten(uint8_t index, uint8_t value);
  void Retrace();
  void FramePassed(const PassRecord& pass) override;
  // Ends every output and renames them into place; any failure ends the run (exit 1).
  void Finish(int code);

 private:
  void WritePictureOutsideLoop(const uint8_t* dac);
  void CheckTrace();
  [[noreturn]] void FailVideo(int error);

  const OutputPlan& plan_;
  const StageCore& stage_;
  InputScript& script_;
  Progress progress_;
  FramesFolder frames_;
  TraceWriter trace_;
  std::unique_ptr<VideoOutput> video_;
  std::vector<uint8_t> indices_;  // this retrace's picture, as scanned out
  // The last picture written outside the frame loop: 320 x 200 indices, then the DAC.
  std::vector<uint8_t> outsideShown_;
  std::vector<uint8_t> outsideTaken_;  // this retrace's, until it proves new
  int lastFrameTick_ = 0;
  long retraces_ = 0;
};

}  // namespace quillex::host
