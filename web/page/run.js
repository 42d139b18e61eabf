// Start: the show's own numbers from wasm, then the run.
let firstPassTick = 75, lastPassTick = 1450;
Module.present = () => {
  if (surveying) return;
  presentSoon();
  if (markReady) { markReady(); markReady = null; }
};
Module.onRuntimeInitialized = () => {
  phaseNames = UTF8ToString(Module._quillex_phase_names()).split(' ');
  firstPassTick = Module._quillex_first_pass_tick();
  lastPassTick = Module._quillex_last_pass_tick();
  layout();
  // The survey first; then ?tick=N stands paused there from the first picture on.
  let machine = 0;
  if (machineName !== null) {
    machine = Module.ccall('quillex_machine_index', 'number', ['string'], [machineName]);
    if (machine < 0) {
      machine = 0;
      notes.push(`machine=${machineName} is not fast, 486dx2-66, 386dx-33 or 386sx-16; using fast.`);
      $('notes').textContent = notes.join(' ');
    }
  }
  surveying = true;
  Module.ccall('quillex_run', null,
    ['number', 'number', 'number', 'number', 'number', 'number', 'number'],
    [...start, openAt ?? -1, 1, machine], { async: true });
};
