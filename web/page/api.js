// window.quillex: what scripts may do with the show. Every promise settles: at the place asked
// for, at the end of the show, or at once with the reason it cannot be done.
const pcTickSeconds = 65536 / 1193182;
// PC seconds from power-on to the show's last picture; exact once the survey has run.
let showSeconds = 82.75;
let phaseNames = [];
const phaseName = () => phaseNames[Module._quillex_phase()];
const playing = () => Module._quillex_paused() === 0 && phaseName() !== 'ended';

function control(call) {
  call();
  wake();
  updateBar();
}

function stopAt(call) {
  // Until the survey is done the run goes nowhere asked.
  if (surveying) return api.ready.then(() => stopAt(call));
  const stopped = untilStopped();
  control(call);
  return stopped;
}

const api = {
  ready: null,
  get tick() { return Module._quillex_tick(); },
  get phase() { return phaseName(); },
  // PC seconds since power-on, and the whole show's.
  get seconds() { return Module._quillex_pc_seconds(); },
  get length() { return showSeconds; },
  // The latest vertical retrace (70 Hz) begun, from 0 at power-on: retrace R begins
  // (17025 R + 16949) / 1193182 s after power-on.
  get retrace() { return Module._quillex_retrace(); },
  get paused() { return !playing(); },
  startTime,
  pause() { control(() => Module._quillex_pause()); },
  resume() { control(() => Module._quillex_resume()); },
  // One step on: to the next pass of the frame loop, else the next tick; from play it pauses.
  step() {
    if (surveying) return api.ready.then(() => api.step());
    if (phaseName() === 'ended') return Promise.reject(new Error('step: the show has ended'));
    return stopAt(() => Module._quillex_step());
  },
  // One step back: the pass before this one, else the tick before.
  stepBack() {
    if (surveying) return api.ready.then(() => api.stepBack());
    const tick = api.tick, phase = phaseName();
    if (phase === 'desktop' || (phase === 'ending' && tick <= lastPassTick + 1)) {
      const pass = Module._quillex_pass_before(phase === 'ending' ? lastPassTick + 1 : tick);
      if (pass) return api.seek(pass);
    } else if (phase !== 'ended' && tick > 0) {
      return api.seek(tick - 1);
    }
    return api.seekTime(Math.max(0, api.seconds - 1 / 70));
  },
  // Any tick of the show: below the frame loop's first pass, the opening's (counted from
  // power-on); past its last, the ending's. Play or pause stays as it was.
  seek(n) {
    if (!Number.isInteger(n) || n < 0 || n > 65535) {
      return Promise.reject(new RangeError('seek: a whole tick from 0 to 65535'));
    }
    return stopAt(() => {
      jumpTowards(false, n, playing());
      Module._quillex_seek_tick(n);
    });
  },
  // PC seconds since power-on: the first vertical retrace at or after them (past the last
  // picture: the end).
  seekTime(s) {
    if (typeof s !== 'number' || !Number.isFinite(s) || s < 0) {
      return Promise.reject(new RangeError('seekTime: a finite number of seconds from 0'));
    }
    return stopAt(() => {
      jumpTowards(true, s, playing());
      Module._quillex_seek_seconds(s);
    });
  },
  // Esc held until the show sees it.
  end() { control(() => Module._quillex_end()); },
  // The picture as --frames writes it: in the frame loop the 64,000 bytes of video memory and
  // the DAC; elsewhere what the monitor shows (every other scan line; black in a text mode).
  frame() {
    if (phaseName() === 'desktop') {
      const video = Module._quillex_video();
      return HEAPU8.slice(video, video + 64000);
    }
    const frame = Module._quillex_monitor_frame();
    return HEAPU8.slice(frame, frame + 64000);
  },
  palette() {
    if (phaseName() === 'desktop') {
      const dac = Module._quillex_dac();
      return HEAPU8.slice(dac, dac + 768);
    }
    const frame = Module._quillex_monitor_frame();
    return HEAPU8.slice(frame + 64000, frame + 64768);
  },
  // The picture as an indexed PNG Blob: 1600 x 1200 (each pixel 5 x 6) or, with
  // {exact: true}, the 320 x 200 of video memory.
  screenshot(options = {}) {
    return screenshotPng(api.frame(), api.palette(), Boolean(options && options.exact));
  },
  // Draws the picture again (after a change of layout, or to time it).
  redraw: present,
  presentTimes,
  // The survey's checkpoints: where each stands, and their bytes in all.
  get checkpoints() {
    const bytes = checkpoints.reduce((n, c) => n + c.parts.reduce((m, p) => m + p.bytes.length, 0), 0);
    const at = checkpoints.map((c) => ({ seconds: c.seconds, tick: c.tick, phase: c.phase, lastPass: c.lastPass }));
    return { count: checkpoints.length, bytes, at };
  },
  // What the latest frame-loop pass cost to compute, in ms (after a seek: that pass alone).
  get passMs() { return Module._quillex_pass_ms(); },
};
let markReady;
api.ready = new Promise((resolve) => { markReady = resolve; });
window.quillex = api;
