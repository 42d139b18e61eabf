// The page's side of the player: the browser's clock and event loop, and the functions the
// page's script calls.
#include <emscripten.h>
#include <emscripten/stack.h>
#include <unistd.h>

#include "web/player.h"
#include "web/screen.h"

namespace {

// Module.present draws the picture; Module.wait resolves after ms (never when negative) or
// when the page wakes the run, and holds while the tab is hidden.
EM_ASYNC_JS(void, quillex_present_and_wait, (double ms), {
  Module.present();
  await Module.wait(ms);
});

EM_JS(void, quillex_stopped, (), { Module.stopped(); });

// Once the run has unwound (after the await), Module.checkpoint copies what it needs.
EM_ASYNC_JS(void, quillex_checkpoint, (), {
  await null;
  Module.checkpoint();
});

class BrowserPage : public quillex::web::Page {
 public:
  double NowMs() override { return emscripten_get_now(); }
  void PresentAndWait(double ms) override { quillex_present_and_wait(ms); }
  void Stopped() override { quillex_stopped(); }
  void Checkpoint() override { quillex_checkpoint(); }
};

BrowserPage page;
quillex::web::Player* player = nullptr;
quillex::web::Screen screen;

}  // namespace

extern "C" {

// openAtTick: -1 to play, else the tick to stand paused at; survey: see Player::Survey.
// machine: an index from quillex_machine_index.
EMSCRIPTEN_KEEPALIVE void quillex_run(int hour, int minute, int second, int hundredths,
                                      int openAtTick, int survey, int machine) {
  static quillex::web::Player thePlayer(
      page,
      quillex::DosTime{static_cast<uint8_t>(hour), static_cast<uint8_t>(minute),
                       static_cast<uint8_t>(second), static_cast<uint8_t>(hundredths)},
      static_cast<quillex::pc::MachineModel>(machine));
  player = &thePlayer;
  if (survey) {
    player->Survey();
  } else if (openAtTick >= 0) {
    player->Pause();
    player->SeekTick(static_cast<uint16_t>(openAtTick));
  }
  player->RunForEver();
}

EMSCRIPTEN_KEEPALIVE void quillex_after_restore(int play) {
  player->AfterRestore(play != 0);
}
EMSCRIPTEN_KEEPALIVE int quillex_can_seek_forward(int isTime, double target) {
  return player->CanRunOnTo(isTime != 0, target) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int quillex_last_pass() {
  return player ? player->LastPass() : -1;
}
EMSCRIPTEN_KEEPALIVE double quillex_last_picture_seconds() {
  return player ? player->LastPictureSeconds() : 0;
}
// Where the run's state lies in memory, for checkpoints: [0] the stack's low end, [1] its
// high end (it grows down from there), [2] the top of the heap, [3] and [4] the screen's
// buffers, which hold nothing of the run (a megabyte a checkpoint need not copy).
EMSCRIPTEN_KEEPALIVE const uint32_t* quillex_memory_layout() {
  static uint32_t layout[5];
  layout[0] = static_cast<uint32_t>(emscripten_stack_get_end());
  layout[1] = static_cast<uint32_t>(emscripten_stack_get_base());
  layout[2] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(sbrk(0)));
  layout[3] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&screen));
  layout[4] = layout[3] + sizeof screen;
  return layout;
}
EMSCRIPTEN_KEEPALIVE void quillex_pause() {
  player->Pause();
}
EMSCRIPTEN_KEEPALIVE void quillex_resume() {
  player->Resume();
}
EMSCRIPTEN_KEEPALIVE void quillex_step() {
  player->Step();
}
EMSCRIPTEN_KEEPALIVE void quillex_end() {
  player->End();
}
EMSCRIPTEN_KEEPALIVE void quillex_seek_tick(int tick) {
  player->SeekTick(static_cast<uint16_t>(tick));
}
EMSCRIPTEN_KEEPALIVE void quillex_seek_seconds(double seconds) {
  player->SeekSeconds(seconds);
}
EMSCRIPTEN_KEEPALIVE void quillex_key(int byte) {
  player->PressKey(static_cast<uint8_t>(byte));
}
EMSCRIPTEN_KEEPALIVE void quillex_mouse_buttons(int buttons) {
  player->SetMouseButtons(static_cast<uint16_t>(buttons));
}

EMSCRIPTEN_KEEPALIVE int quillex_tick() {
  return player ? player->Tick() : 0;
}
EMSCRIPTEN_KEEPALIVE int quillex_phase() {
  return player ? static_cast<int>(player->CurrentPhase()) : 0;
}
EMSCRIPTEN_KEEPALIVE int quillex_paused() {
  return player && player->Paused() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE double quillex_pass_ms() {
  return player ? player->PassMs() : 0;
}
EMSCRIPTEN_KEEPALIVE int quillex_retrace() {
  return player ? player->Retrace() : -1;
}
EMSCRIPTEN_KEEPALIVE int quillex_pass_before(int tick) {
  return player ? player->PassBefore(static_cast<uint16_t>(tick)) : 0;
}
EMSCRIPTEN_KEEPALIVE double quillex_pc_seconds() {
  return player ? player->PcSeconds() : 0;
}
// The monitor's picture, 320 x 400 RGBA; null before the first run.
EMSCRIPTEN_KEEPALIVE const uint8_t* quillex_picture() {
  return player && player->Panel() ? screen.ScanOut(*player->Panel()) : nullptr;
}
EMSCRIPTEN_KEEPALIVE const uint8_t* quillex_monitor_frame() {
  return player && player->Panel() ? screen.MonitorFrame(*player->Panel()) : nullptr;
}
EMSCRIPTEN_KEEPALIVE int quillex_picture_width() {
  return quillex::host::ScanWidth;
}
EMSCRIPTEN_KEEPALIVE int quillex_picture_height() {
  return quillex::host::ScanLines;
}
// The machine --machine names, as an index for quillex_run; -1 for no such machine.
EMSCRIPTEN_KEEPALIVE int quillex_machine_index(const char* name) {
  const auto machine = quillex::pc::MachineNamed(name);
  return machine ? static_cast<int>(*machine) : -1;
}
EMSCRIPTEN_KEEPALIVE int quillex_first_pass_tick() {
  return quillex::StageCore::FirstPassTick;
}
EMSCRIPTEN_KEEPALIVE int quillex_last_pass_tick() {
  return quillex::StageCore::LastPassTick;
}
// The phases' names in the order of their numbers, separated by spaces.
EMSCRIPTEN_KEEPALIVE const char* quillex_phase_names() {
  static_assert(static_cast<int>(quillex::ShowPhase::Opening) == 0 &&
                static_cast<int>(quillex::ShowPhase::Ended) == 3);
  return "opening desktop ending ended";
}
EMSCRIPTEN_KEEPALIVE const uint8_t* quillex_video() {
  return player && player->Panel() ? player->Panel()->VideoMemory() : nullptr;
}
EMSCRIPTEN_KEEPALIVE const uint8_t* quillex_dac() {
  return player && player->Panel() ? player->Panel()->Dac() : nullptr;
}
}  // extern "C"
