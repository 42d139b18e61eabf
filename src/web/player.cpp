#include "web/player.h"

namespace quillex::web {

namespace {
constexpr uint8_t EscMake = 0x01;
constexpr uint8_t MaxScanLineRegister = 0x09;
// Waiting longer than this for the browser means the page was away (a hidden tab, a pause, a
// slow machine): time starts again from here instead of catching up in a burst.
constexpr double LateMs = 100;
// Even a show that cannot keep up lets the page breathe this often.
constexpr double BreatheMs = 50;
}  // namespace

uint16_t Player::Tick() const {
  return run_ ? run_->Tick() : 0;
}

double Player::PcSeconds() const {
  return run_ ? static_cast<double>(run_->Clock().Now()) / pc::PitHz : 0;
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
  phase_ = Phase::Opening;
  lastPass_ = -1;
  pc::MachineConfig config;
  config.mouseDriver = true;
  config.startTime = startTime_;
  run_ = std::make_unique<Run>(config);
  run_->SetObserver(this);
  run_->Clock().onRetrace = [this] { AtRetrace(); };
  // The collapse is the first thing the ending does to the CRT controller.
  run_->Panel().WatchCrtc([this](uint8_t index, uint8_t) {
    if (index == MaxScanLineRegister && phase_ == Phase::Desktop) phase_ = Phase::Ending;
  });
  Rebase();
  run_->Run();
  phase_ = Phase::Ended;
}

void Player::FramePassed(const PassRecord& pass) {
  const uint16_t tick = pass.tick;
  passMs_ = page_.NowMs() - passStart_;
  phase_ = Phase::Desktop;
  lastPass_ = tick;
  const bool arrived = mode_ == Mode::SeekingTick && tick >= target_;
  if (arrived || mode_ == Mode::Stepping || mode_ == Mode::Paused) {
    mode_ = Mode::Paused;
    pausedPass_ = tick;
    page_.Stopped();
    HoldPaused();
    pausedPass_ = -1;
  }
  passStart_ = page_.NowMs();
}

void Player::AtRetrace() {
  switch (mode_) {
    case Mode::Finishing:
    case Mode::SeekingTick:
      return;
    case Mode::SeekingTime:
      if (PcSeconds() >= target_) {
        mode_ = Mode::Paused;
        page_.Stopped();
        HoldPaused();
      }
      return;
    case Mode::Stepping:
      // In the frame loop a step ends at the next pass; elsewhere at the next tick.
      if (phase_ != Phase::Desktop && Tick() != stepFrom_) {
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

// While a run is being finished unseen, only a seek changes what comes next.
void Player::Pause() {
  if (phase_ != Phase::Ended && mode_ != Mode::Finishing) mode_ = Mode::Paused;
}

void Player::Resume() {
  if (mode_ == Mode::Paused || mode_ == Mode::Stepping) mode_ = Mode::Playing;
}

void Player::Step() {
  if (mode_ != Mode::Paused || phase_ == Phase::Ended) return;
  stepFrom_ = Tick();
  mode_ = Mode::Stepping;
}

bool Player::CanSeekForwardTo(Mode mode, double target) const {
  if (phase_ == Phase::Ended) return false;
  if (mode == Mode::SeekingTime) return PcSeconds() < target;
  return phase_ == Phase::Opening || (phase_ == Phase::Desktop && lastPass_ < target);
}

void Player::Seek(Mode mode, double target) {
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
  if (phase_ != Phase::Ended && mode_ != Mode::Finishing) {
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

void Player::Replay() {
  if (phase_ != Phase::Ended) return;
  restart_ = true;
  restartMode_ = Mode::Playing;
}

void Player::PressKey(uint8_t byte) {
  if (run_ && phase_ != Phase::Ended && mode_ != Mode::Finishing) run_->Panel().KeyByte(byte);
}

void Player::SetMouseButtons(uint16_t buttons) {
  if (!run_) return;
  run_->Panel().SetButton(pc::MouseButton::Left, (buttons & 1) != 0);
  run_->Panel().SetButton(pc::MouseButton::Right, (buttons & 2) != 0);
}

}  // namespace quillex::web
