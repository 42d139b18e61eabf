/*
 * Runs the show headless on a virtual clock and connects its outputs to the stage. The output plan
 * is made first, so a refused request returns its status before any machine is built. After that
 * the stage, input script and outputs are built, the outputs are opened, and the observer, CRTC,
 * retrace and timer hooks are attached before Run. When Run returns, Finish gets the show's code,
 * and only then is the DOS console text written.
 */
#include "program/headless_runner.h"

#include <signal.h>

#include <cstdio>
#include <string>

#include "outputs/output_plan.h"
#include "outputs/run_cleanup.h"
#include "outputs/standard_streams.h"
#include "pc/virtual_clock.h"
#include "program/headless_outputs.h"
#include "program/input_script.h"
#include "program/machine_setup.h"
#include "stage/stage.h"

namespace quillex::host {

namespace {

OutputRequest RequestOf(const Options& options) {
  return {options.framesDir, options.recordFile, options.traceFile, options.videoWidth,
          options.videoHeight};
}

}  // namespace

int RunHeadless(const Options& options) {
  OccupyClosedStandardStreams();
  run::CatchStopSignals();
  const PlanResult planned = PlanOutputs(RequestOf(options));
  // A nonzero plan status becomes the exit code; status 2 also prints the usage hint.
  if (planned.status != 0) {
    std::fprintf(stderr, "quillex: %s\n", planned.why.c_str());
    if (planned.status == 2) std::fprintf(stderr, "%s\n", UsageHint().c_str());
    return planned.status;
  }
  // A dead encoder or reader shows up as a failed write, never as a silent end.
  signal(SIGPIPE, SIG_IGN);
  Stage<pc::VirtualClock> stage(MachineFromOptions(options));
  pc::FrontPanel& panel = stage.Panel();
  InputScript script(options.input, panel);
  HeadlessOutputs outputs(planned.plan, stage, script);
  // Opening comes before any hook is attached, so every callback below finds the outputs created.
  outputs.Open();
  stage.SetObserver(&outputs);
  panel.WatchCrtc([&outputs](uint8_t index, uint8_t value) { outputs.CrtcWritten(index, value); });
  stage.Clock().onRetrace = [&outputs] { outputs.Retrace(); };
  // After each timer interrupt the script gets the stage's current Tick and delivers the events
  // that are now due.
  panel.WatchTimer([&script, &stage] { script.AfterTimer(stage.Tick()); });

  const int code = stage.Run();
  outputs.Finish(code);
  // What DOS printed; kept off standard output when an output streams there.
  std::FILE* console = planned.plan.stdoutTaken ? stderr : stdout;
  // Written after Finish, so the console text follows everything the outputs streamed.
  std::fwrite(panel.Console().data(), 1, panel.Console().size(), console);
  std::fflush(console);
  return code;
}

}  // namespace quillex::host
