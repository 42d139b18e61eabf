// Start: the show's own numbers from wasm, then the run.
let firstPassTick = 75, lastPassTick = 1450;
Module.present = () => {
  presentSoon();
  if (markReady) { markReady(); markReady = null; }
};
Module.onRuntimeInitialized = () => {
  phaseNames = UTF8ToString(Module._quillex_phase_names()).split(' ');
  firstPassTick = Module._quillex_first_pass_tick();
  lastPassTick = Module._quillex_last_pass_tick();
  layout();
  // ?tick=N: paused at that place from the first picture on.
  Module.ccall('quillex_run', null, ['number', 'number', 'number', 'number', 'number'],
    [...start, openAt ?? -1], { async: true });
};
