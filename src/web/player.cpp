#include "web/player.h"

namespace quillex::web {

namespace {
constexpr uint8_t EscMake = 0x01;
constexpr uint8_t EscBreak = 0x81;
// Waiting longer than this for the browser means the page was away (a hidden tab, a pause, a
// slow machine): time starts again from here instead of catching up in a burst.
constexpr double LateMs = 100;
// Even a show that cannot keep up lets the page breathe this often.
constexpr double BreatheMs = 50;
// Work between two checkpoints of the survey: a seek runs at most about this long. At least a
// PC second between them too, so a slow machine keeps no more than one a second of the show.
constexpr double CheckpointMs = 15;
constexpr pc::PcTime CheckpointPcTime = pc::PitHz;
}  // namespace

uint16_t Player::Tick() const {
  return run_ ? run_->Tick() : 0;
}

double Player::PcSeconds() const {
  return run_ ? static_cast<double>(run_->Clock().Now()) / pc::PitHz : 0;
}

int32_t Player::Retrace() const {
  if (!run_) return -1;
  // Retrace R begins RetraceLength before the end of period R.
  return static_cast<int32_t>((run_->Clock().Now() + pc::RetraceLength) / pc::RetracePeriod) - 1;
}

uint16_t Player::PassBefore(uint16_t tick) const {
  for (int t = tick - 1; t >= FirstPassTick; --t) {
    if (passes_[static_cast<size_t>(t)]) return static_cast<uint16_t>(t);
  }
  return 0;
}

void Player::RunForEver() {
  for (;;) {
    RunOnce();
    if (!restart_) {
      page_.Stopped();
      while (!restart_) page_.PresentAndWait(-1);
    }
    restart_ = false;
    mode_ = restartMode_;
    target_ = restartTarget_;
  }
}

void Player::RunOnce() {
  run_.reset();
  lastPass_ = -1;
  escHeld_ = false;
  pc::MachineConfig config;
  config.mouseDriver = true;
  config.startTime = startTime_;
  config.costs = pc::CostsOf(machine_);
  run_ = std::make_unique<Run>(config);
  run_->SetObserver(this);
  run_->Clock().onRetrace = [this] { AtRetrace(); };
  Rebase();
  run_->Run();
}

void Player::FramePassed(const PassRecord& pass) {
  const uint16_t tick = pass.tick;
  passMs_ = page_.NowMs() - passStart_;
  lastPass_ = tick;
  passes_.set(tick);
  if (mode_ == Mode::SeekingTick && tick >= target_) {
    pausedPass_ = tick;
    Arrive();
    pausedPass_ = -1;
  } else if (mode_ == Mode::Stepping || mode_ == Mode::Paused) {
    mode_ = Mode::Paused;
    pausedPass_ = tick;
    page_.Stopped();
    HoldPaused();
    pausedPass_ = -1;
  }
  passStart_ = page_.NowMs();
}

void Player::Arrive() {
  if (playAfterSeek_) {
    mode_ = Mode::Playing;
    page_.Stopped();
    Rebase();
    return;
  }
  mode_ = Mode::Paused;
  page_.Stopped();
  HoldPaused();
}

void Player::AfterRestore(bool play) {
  mode_ = play ? Mode::Playing : Mode::Paused;
  playAfterSeek_ = play;
  restart_ = false;
  escHeld_ = false;
  pausedPass_ = -1;
  Rebase();
  passStart_ = page_.NowMs();
}

void Player::AtRetrace() {
  if (mode_ == Mode::Surveying) {
    const double now = page_.NowMs();
    const pc::PcTime pcNow = run_->Clock().Now();
    if (lastCheckpoint_ < 0 ||
        (now - lastCheckpoint_ >= CheckpointMs && pcNow - lastCheckpointPc_ >= CheckpointPcTime)) {
      lastCheckpoint_ = now;
      lastCheckpointPc_ = pcNow;
      page_.Checkpoint();
    }
  }
  if (!run_->Panel().TextMode()) lastPictureSeconds_ = PcSeconds();
  if (escHeld_ && CurrentPhase() != Phase::Opening && CurrentPhase() != Phase::Desktop) {
    run_->Panel().KeyByte(EscBreak);
    escHeld_ = false;
  }
  switch (mode_) {
    case Mode::Finishing:
      return;
    case Mode::Surveying:
      if (page_.NowMs() > lastYield_ + BreatheMs) Yield(0);
      return;
    case Mode::SeekingTick:
      // Ticks before the frame loop are the opening's, ticks after it the ending's.
      if (target_ < FirstPassTick ? CurrentPhase() == Phase::Opening && Tick() >= target_
                                  : CurrentPhase() == Phase::Ending && Tick() >= target_) {
        Arrive();
      }
      return;
    case Mode::SeekingTime:
      if (PcSeconds() >= target_) Arrive();
      return;
    case Mode::Stepping:
      // In the frame loop a step ends at the next pass; elsewhere at the next tick.
      if (CurrentPhase() != Phase::Desktop && Tick() != stepFrom_) {
        mode_ = Mode::Paused;
        page_.Stopped();
        HoldPaused();
        return;
      }
      Pace();
      return;
    case Mode::Paused:
      HoldPaused();
      return;
    case Mode::Playing:
      Pace();
      return;
  }
}

void Player::HoldPaused() {
  while (mode_ == Mode::Paused) page_.PresentAndWait(-1);
  Rebase();
  passStart_ = page_.NowMs();
}

void Player::Pace() {
  const double now = page_.NowMs();
  const double due =
      wallBase_ + static_cast<double>(run_->Clock().Now() - pcBase_) * 1000.0 / pc::PitHz;
  if (due > now + 1) {
    Yield(due - now);
    if (lastYield_ > due + LateMs) Rebase();
    return;
  }
  if (now > due + LateMs) Rebase();
  if (now > lastYield_ + BreatheMs) Yield(0);
}

// A pause asked for while the page had control holds the picture it was shown.
void Player::Yield(double ms) {
  page_.PresentAndWait(ms);
  lastYield_ = page_.NowMs();
  passStart_ = lastYield_;
  if (mode_ == Mode::Paused) HoldPaused();
}

void Player::Rebase() {
  wallBase_ = page_.NowMs();
  pcBase_ = run_->Clock().Now();
}

// While a run is being finished unseen, only a seek changes what comes next; a seek under
// way goes on and stands (or plays on) where it arrives.
void Player::Pause() {
  if (Surveying()) return;
  if (CurrentPhase() == Phase::Ended || mode_ == Mode::Finishing) return;
  if (mode_ == Mode::SeekingTick || mode_ == Mode::SeekingTime) {
    playAfterSeek_ = false;
    return;
  }
  const bool wasStepping = mode_ == Mode::Stepping;
  mode_ = Mode::Paused;
  if (wasStepping) page_.Stopped();
}

void Player::Resume() {
  if (Surveying()) return;
  if (mode_ == Mode::SeekingTick || mode_ == Mode::SeekingTime) playAfterSeek_ = true;
  if (mode_ == Mode::Paused || mode_ == Mode::Stepping) mode_ = Mode::Playing;
}

void Player::Step() {
  if (Surveying()) return;
  if ((mode_ != Mode::Paused && mode_ != Mode::Playing) || CurrentPhase() == Phase::Ended) return;
  stepFrom_ = Tick();
  mode_ = Mode::Stepping;
}

void Player::End() {
  if (Surveying()) return;
  if (!run_ || CurrentPhase() == Phase::Ended || mode_ == Mode::Finishing) return;
  run_->Panel().KeyByte(EscMake);
  escHeld_ = true;
  if (mode_ == Mode::Paused || mode_ == Mode::Stepping) mode_ = Mode::Playing;
}

bool Player::CanSeekForwardTo(Mode mode, double target) const {
  if (CurrentPhase() == Phase::Ended) return false;
  if (mode == Mode::SeekingTime) return PcSeconds() < target;
  if (target < FirstPassTick) return CurrentPhase() == Phase::Opening && Tick() < target;
  if (target > LastPassTick) return CurrentPhase() != Phase::Ending || Tick() < target;
  return CurrentPhase() == Phase::Opening ||
         (CurrentPhase() == Phase::Desktop && lastPass_ < target);
}

void Player::Seek(Mode mode, double target) {
  if (Surveying()) return;
  if (mode_ == Mode::Playing) playAfterSeek_ = true;
  if (mode_ == Mode::Paused || mode_ == Mode::Stepping || CurrentPhase() == Phase::Ended) {
    playAfterSeek_ = false;
  }
  if (mode == Mode::SeekingTick && mode_ == Mode::Paused && pausedPass_ == target) {
    page_.Stopped();
    return;
  }
  if (mode_ != Mode::Finishing && CanSeekForwardTo(mode, target)) {
    mode_ = mode;
    target_ = target;
    return;
  }
  restart_ = true;
  restartMode_ = mode;
  restartTarget_ = target;
  if (CurrentPhase() != Phase::Ended && mode_ != Mode::Finishing) {
    // Nothing of this run is seen any more; Esc shortens what is left of it.
    mode_ = Mode::Finishing;
    run_->Panel().KeyByte(EscMake);
  }
}

void Player::SeekTick(uint16_t tick) {
  Seek(Mode::SeekingTick, tick);
}

void Player::SeekSeconds(double seconds) {
  Seek(Mode::SeekingTime, seconds);
}

void Player::PressKey(uint8_t byte) {
  if (Surveying()) return;
  if (run_ && CurrentPhase() != Phase::Ended && mode_ != Mode::Finishing)
    run_->Panel().KeyByte(byte);
}

void Player::SetMouseButtons(uint16_t buttons) {
  if (!run_) return;
  run_->Panel().SetButton(pc::MouseButton::Left, (buttons & 1) != 0);
  run_->Panel().SetButton(pc::MouseButton::Right, (buttons & 2) != 0);
}

}  // namespace quillex::web
