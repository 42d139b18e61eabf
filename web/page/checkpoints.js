// Checkpoints: the whole state of the run, copied out of wasm's memory where the run has
// unwound into a checkpoint (only one run can be suspended, so this is how it goes back and
// forth). What a run is lies in memory (the data, the used stack, the heap), the stack
// pointer and the suspended call stack (Asyncify's data, itself in the heap). Putting one back
// while the run waits in the browser and then waking it rewinds the checkpoint's call stack
// instead: the run goes on from there, exactly as it went the first time.
const checkpoints = [];
let surveying = true;  // until the survey's run has ended
let memoryLayout = null;

function layoutNow() {
  const at = Module._quillex_memory_layout() >> 2;
  return {
    stackEnd: HEAPU32[at], stackBase: HEAPU32[at + 1], heapTop: HEAPU32[at + 2],
    scratchFrom: HEAPU32[at + 3], scratchTo: HEAPU32[at + 4],
  };
}

// The parts of memory that hold the run: all up to the heap's top except the stack's unused
// part below the stack pointer and the screen's buffers.
function rangesOf(sp, heapTop) {
  const m = memoryLayout;
  const ranges = [[sp, m.stackBase]];
  if (m.stackEnd > 0) ranges.push([0, Math.min(m.stackEnd, heapTop)]);
  if (m.stackBase < heapTop) ranges.push([m.stackBase, heapTop]);
  return ranges.flatMap(([from, to]) => {
    if (m.scratchTo <= from || m.scratchFrom >= to) return [[from, to]];
    return [[from, m.scratchFrom], [m.scratchTo, to]].filter(([a, b]) => a < b);
  });
}

Module.checkpoint = () => {
  if (!memoryLayout) memoryLayout = layoutNow();
  const sp = stackSave(), heapTop = layoutNow().heapTop;
  checkpoints.push({
    parts: rangesOf(sp, heapTop).map(([from, to]) => ({ from, bytes: HEAPU8.slice(from, to) })),
    sp, heapTop, data: Asyncify.currData,
    seconds: Module._quillex_pc_seconds(), tick: Module._quillex_tick(),
    phase: phaseName(), lastPass: Module._quillex_last_pass(),
  });
};

// Only while the run waits in the browser (never from inside wasm); the page then sets how
// the run goes on and wakes it.
function restore(checkpoint, play) {
  const heapTop = layoutNow().heapTop;
  for (const part of checkpoint.parts) HEAPU8.set(part.bytes, part.from);
  // Memory the checkpoint's heap never had is as new.
  if (heapTop > checkpoint.heapTop) HEAPU8.fill(0, checkpoint.heapTop, heapTop);
  stackRestore(checkpoint.sp);
  Asyncify.currData = checkpoint.data;
  Module._quillex_after_restore(play ? 1 : 0);
}

// Whether the run of a checkpoint reaches the place asked for by running on; the first one,
// at the first retrace, reaches every place.
function reaches(checkpoint, isTime, target) {
  if (checkpoint === checkpoints[0]) return true;
  if (isTime) return checkpoint.seconds <= target;
  if (checkpoint.phase === 'ended') return false;
  if (target < firstPassTick) return checkpoint.phase === 'opening' && checkpoint.tick < target;
  if (target > lastPassTick) return checkpoint.phase !== 'ending' || checkpoint.tick < target;
  return checkpoint.phase === 'opening' ||
    (checkpoint.phase === 'desktop' && checkpoint.lastPass < target);
}

// Goes to the latest checkpoint that reaches the place, unless the run itself is nearer.
function jumpTowards(isTime, target, play) {
  let best = null;
  for (const checkpoint of checkpoints) {
    if (reaches(checkpoint, isTime, target) && (!best || checkpoint.seconds >= best.seconds)) best = checkpoint;
  }
  if (!best) return;
  const runOn = Module._quillex_can_seek_forward(isTime ? 1 : 0, target) === 1;
  if (runOn && api.seconds >= best.seconds) return;
  restore(best, play);
}

// The survey's run has ended: the show's length is known, and the page starts at the first
// checkpoint, playing or standing at ?tick=.
function surveyDone() {
  surveying = false;
  showSeconds = Module._quillex_last_picture_seconds();
  restore(checkpoints[0], openAt === null);
  if (openAt !== null) {
    jumpTowards(false, openAt, false);
    Module._quillex_seek_tick(openAt);
  }
  wake();
}
