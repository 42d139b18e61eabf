// The show in a page: one run at a time on the virtual clock, paced to the wall clock, with
// pause, step and seek. The page keeps checkpoints of a first run through the whole show and
// puts the nearest one back before a seek (see Survey); without one, seeking back runs the
// current run on to its end unseen (only one run can be suspended) and starts the show again
// from power-on without pacing.
#pragma once
#include <bitset>
#include <cstdint>
#include <memory>

#include "machine/platform.h"
#include "pc/front_panel.h"
#include "pc/machine_costs.h"
#include "pc/virtual_clock.h"
#include "stage/stage.h"

namespace quillex::web {

using Phase = ShowPhase;

// What the player needs from the page.
class Page {
 public:
  virtual ~Page() = default;
  virtual double NowMs() = 0;
  // Shows the picture, then hands control to the browser for ms milliseconds (for ever when
  // negative, until Wake).
  virtual void PresentAndWait(double ms) = 0;
  // The run has stopped at a requested place (a seek, a step) or has ended.
  virtual void Stopped() = 0;
  // The page may keep the whole state of the run from here, to go on from here later.
  virtual void Checkpoint() = 0;
};

class Player : public ShowObserver {
 public:
  Player(Page& page, DosTime startTime, pc::MachineModel machine)
      : page_(page), startTime_(startTime), machine_(machine) {}

  // Runs the show again and again, as seeks and replays ask; never returns.
  void RunForEver();
  // The first run goes through the whole show unseen and unpaced, with a checkpoint at the
  // first retrace and then every CheckpointMs of work, so a seek later runs only from the
  // nearest one.
  void Survey() { mode_ = Mode::Surveying; }
  bool Surveying() const { return mode_ == Mode::Surveying; }
  // The page has put back the run of a checkpoint: from here it plays or stands paused.
  void AfterRestore(bool play);
  // Whether the current run can reach a tick (isTime false) or a PC time by running on.
  bool CanRunOnTo(bool isTime, double target) const {
    return mode_ != Mode::Finishing &&
           CanSeekForwardTo(isTime ? Mode::SeekingTime : Mode::SeekingTick, target);
  }

  void Pause();
  void Resume();
  // Stands at the next pass in the frame loop, else at the next tick; from play too.
  void Step();
  // Holds Esc down until the show has seen it, as a person at the PC would.
  void End();
  void SeekTick(uint16_t tick);
  void SeekSeconds(double seconds);
  void PressKey(uint8_t byte);
  void SetMouseButtons(uint16_t buttons);

  Phase CurrentPhase() const { return run_ ? run_->Phase() : Phase::Opening; }
  // Paused, or about to stand still: a step, or a seek that will not play on.
  bool Paused() const {
    if (mode_ == Mode::SeekingTick || mode_ == Mode::SeekingTime) return !playAfterSeek_;
    return mode_ == Mode::Paused || mode_ == Mode::Stepping;
  }
  uint16_t Tick() const;
  double PcSeconds() const;
  // The latest vertical retrace (70 Hz) begun, counted from 0 at power-on; -1 before it.
  int32_t Retrace() const;
  // The latest pass of the frame loop before tick seen so far (every run of a page has the
  // same start time, so the same passes); 0 if none.
  uint16_t PassBefore(uint16_t tick) const;
  // How long the latest frame-loop pass computed, in ms, when it ran without a wait.
  double PassMs() const { return passMs_; }
  int LastPass() const { return lastPass_; }
  // PC seconds at the latest retrace that showed a picture (not the text mode).
  double LastPictureSeconds() const { return lastPictureSeconds_; }
  const pc::FrontPanel* Panel() const { return run_ ? &run_->Panel() : nullptr; }

  void FramePassed(const PassRecord& pass) override;

 private:
  enum class Mode { Playing, Paused, Stepping, SeekingTick, SeekingTime, Finishing, Surveying };

  using Run = Stage<pc::VirtualClock>;

  void RunOnce();
  void AtRetrace();
  void HoldPaused();
  void Pace();
  void Yield(double ms);
  void Rebase();
  bool CanSeekForwardTo(Mode mode, double target) const;
  void Seek(Mode mode, double target);
  // A seek has reached its place: it stands there, or plays on if the show was playing.
  void Arrive();

  Page& page_;
  DosTime startTime_;
  pc::MachineModel machine_;
  std::unique_ptr<Run> run_;
  Mode mode_ = Mode::Playing;
  double target_ = 0;      // a tick or a PC time, as the mode says
  uint16_t stepFrom_ = 0;  // Ticks when a step in the opening or the ending began
  bool playAfterSeek_ = false;
  bool escHeld_ = false;  // End pressed Esc, not yet let go
  bool restart_ = false;  // start again once the current run is over
  Mode restartMode_ = Mode::Playing;
  double restartTarget_ = 0;
  double wallBase_ = 0;  // the wall clock, in ms, at PC time pcBase_
  pc::PcTime pcBase_ = 0;
  double lastYield_ = 0;
  double passStart_ = 0;
  double passMs_ = 0;
  int lastPass_ = -1;    // the tick of the latest frame-loop pass
  int pausedPass_ = -1;  // the pass the run stands paused after, if any
  double lastCheckpoint_ = -1;
  pc::PcTime lastCheckpointPc_ = 0;
  double lastPictureSeconds_ = 0;
  std::bitset<65536> passes_;
};

}  // namespace quillex::web
