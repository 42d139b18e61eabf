// The page around the show: the picture, the player's controls, the start time and
// window.quillex for scripts.
(() => {
  'use strict';
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const phases = ['opening', 'desktop', 'ending', 'ended'];
  // PC seconds from power-on to the end of a whole show; corrected once a run has ended.
  let showSeconds = 82.75;

  // ---- Start time: ?time=HH:MM:SS.cc, else the local time, as DOS would.
  const params = new URLSearchParams(location.search);
  const notes = [];
  const two = (n) => String(n).padStart(2, '0');
  function parseTime(text) {
    const m = /^(\d{2}):(\d{2}):(\d{2})\.(\d{2})$/.exec(text);
    if (!m) return null;
    const t = m.slice(1).map(Number);
    return t[0] < 24 && t[1] < 60 && t[2] < 60 ? t : null;
  }
  let start = null;
  if (params.has('time')) {
    start = parseTime(params.get('time'));
    if (!start) notes.push(`time=${params.get('time')} is not a time of day HH:MM:SS.cc; using the clock.`);
  }
  if (!start) {
    const now = new Date();
    start = [now.getHours(), now.getMinutes(), now.getSeconds(),
      Math.floor(now.getMilliseconds() / 10)];
  }
  const startTime = `${two(start[0])}:${two(start[1])}:${two(start[2])}.${two(start[3])}`;
  let openAt = null;
  if (params.has('tick')) {
    const text = params.get('tick');
    const n = /^\d+$/.test(text) ? Number(text) : NaN;
    if (n >= 75 && n <= 1450) openAt = n;
    else notes.push(`tick=${text} is not a tick from 75 to 1450; playing from the start.`);
  }
  $('start').textContent = startTime;
  $('again').href = `?time=${startTime}`;
  $('notes').textContent = notes.join(' ');

  // ---- The picture: scan-out through a colour table, then the sharp scaling rule.
  const scan = document.createElement('canvas');
  scan.width = 320;
  scan.height = 400;
  const scanContext = scan.getContext('2d');
  const image = scanContext.createImageData(320, 400);
  const pixels = new Uint32Array(image.data.buffer);
  const colours = new Uint32Array(256);
  const screenContext = canvas.getContext('2d');

  function scanOut() {
    const video = Module._quillex_video();
    if (!video) return false;
    const heap = HEAPU8;
    if (Module._quillex_text_mode()) {
      pixels.fill(0xff000000);
      return true;
    }
    const dac = Module._quillex_dac();
    for (let i = 0; i < 256; i++) {
      const r = heap[dac + 3 * i], g = heap[dac + 3 * i + 1], b = heap[dac + 3 * i + 2];
      colours[i] = 0xff000000 | (((b << 2) | (b >> 4)) << 16) | (((g << 2) | (g >> 4)) << 8) |
        ((r << 2) | (r >> 4));
    }
    const linesPerRow = (Module._quillex_max_scan_line() & 31) + 1;
    for (let line = 0, out = 0; line < 400; line++, out += 320) {
      if (line % linesPerRow !== 0) {
        pixels.copyWithin(out, out - 320, out);
        continue;
      }
      // The CRTC's offset is 16 bits: rows past the picture read on, wrapping in the 64 KB.
      const offset = (((line / linesPerRow) | 0) * 320) & 0xffff;
      if (offset + 320 <= 0x10000) {
        const row = heap.subarray(video + offset, video + offset + 320);
        for (let x = 0; x < 320; x++) pixels[out + x] = colours[row[x]];
      } else {
        for (let x = 0; x < 320; x++) pixels[out + x] = colours[heap[video + ((offset + x) & 0xffff)]];
      }
    }
    return true;
  }

  // Whole multiples first, pixels repeated into the canvas; only what is left over is blended,
  // by the browser scaling the canvas to its place on the page.
  function drawScaled() {
    screenContext.imageSmoothingEnabled = false;
    screenContext.drawImage(scan, 0, 0, canvas.width, canvas.height);
  }

  // What the last present cost, in ms, for the benchmark.
  const presentTimes = { scanOut: 0, put: 0, scale: 0 };
  let presented = 0;
  function present() {
    const t0 = performance.now();
    if (!scanOut()) return;
    const t1 = performance.now();
    scanContext.putImageData(image, 0, 0);
    const t2 = performance.now();
    drawScaled();
    const t3 = performance.now();
    Object.assign(presentTimes, { scanOut: t1 - t0, put: t2 - t1, scale: t3 - t2 });
    presented++;
    updateBar();
  }
  // While playing, the picture is drawn once for each frame the browser shows (and not at all
  // in a hidden tab), at the latest retrace the run has passed.
  let presentPending = false;
  function presentSoon() {
    if (presentPending) return;
    presentPending = true;
    requestAnimationFrame(() => {
      presentPending = false;
      present();
    });
  }

  function layout() {
    const width = Math.min(innerWidth, innerHeight * 4 / 3);
    const height = width * 3 / 4;
    canvas.style.width = `${width}px`;
    canvas.style.height = `${height}px`;
    canvas.style.left = `${(innerWidth - width) / 2}px`;
    canvas.style.top = `${(innerHeight - height) / 2}px`;
    const kx = Math.max(1, Math.floor(width * devicePixelRatio / 320));
    const ky = Math.max(1, Math.floor(height * devicePixelRatio / 400));
    if (canvas.width !== 320 * kx || canvas.height !== 400 * ky) {
      canvas.width = 320 * kx;
      canvas.height = 400 * ky;
      if (presented) drawScaled();
    }
  }
  addEventListener('resize', layout);
  layout();

  // ---- Waiting for the browser, woken early by the controls; a hidden tab holds the show.
  let wakeUp = null;
  const channel = new MessageChannel();
  let onMessage = null;
  channel.port1.onmessage = () => onMessage && onMessage();
  Module.wait = (ms) => new Promise((resolve) => {
    let timer = null;
    const done = () => {
      clearTimeout(timer);
      wakeUp = null;
      onMessage = null;
      document.removeEventListener('visibilitychange', arm);
      resolve();
    };
    function arm() {
      if (document.hidden || ms < 0) return;
      if (ms === 0) {
        onMessage = done;
        channel.port2.postMessage(0);
      } else {
        timer = setTimeout(done, ms);
      }
    }
    wakeUp = done;
    document.addEventListener('visibilitychange', arm);
    arm();
  });
  const wake = () => wakeUp && wakeUp();

  let stoppedWaiters = [];
  Module.stopped = () => {
    const waiters = stoppedWaiters;
    stoppedWaiters = [];
    present();
    waiters.forEach((resolve) => resolve());
    const ended = Module._quillex_phase() === 3;
    if (ended && !stoppedByScript) showSeconds = Math.max(showSeconds, Module._quillex_pc_seconds());
    stoppedByScript = false;
  };
  let stoppedByScript = false;
  const untilStopped = () => new Promise((resolve) => stoppedWaiters.push(resolve));

  // ---- The controls.
  const playing = () => Module._quillex_paused() === 0 && Module._quillex_phase() !== 3;
  function updateBar() {
    $('play').textContent = playing() ? 'Pause' : 'Play';
    const seconds = Module._quillex_pc_seconds();
    if (!dragging) {
      $('seek').max = showSeconds;
      $('seek').value = seconds;
    }
    $('ended').classList.toggle('shown', Module._quillex_phase() === 3);
    $('where').textContent = `${seconds.toFixed(2)} s, tick ${Module._quillex_tick()}`;
    canvas.classList.toggle('playing', playing());
  }
  let idleTimer = null;
  function wakeChrome() {
    for (const id of ['bar', 'info']) $(id).classList.remove('away');
    clearTimeout(idleTimer);
    idleTimer = setTimeout(() => {
      if (!playing()) return;
      for (const id of ['bar', 'info']) $(id).classList.add('away');
    }, 2500);
  }

  function control(call) {
    call();
    wake();
    updateBar();
    wakeChrome();
  }
  const api = {
    ready: null,
    get tick() { return Module._quillex_tick(); },
    get phase() { return phases[Module._quillex_phase()]; },
    // PC seconds since power-on.
    get seconds() { return Module._quillex_pc_seconds(); },
    startTime,
    pause() { control(() => Module._quillex_pause()); },
    resume() { control(() => Module._quillex_resume()); },
    step() {
      const stopped = untilStopped();
      control(() => Module._quillex_step());
      return stopped;
    },
    seek(n) {
      if (!Number.isInteger(n) || n < 75 || n > 1450) {
        return Promise.reject(new RangeError('seek: a tick from 75 to 1450'));
      }
      const stopped = untilStopped();
      stoppedByScript = true;
      control(() => Module._quillex_seek_tick(n));
      return stopped;
    },
    seekTime(s) {
      if (!(s >= 0)) return Promise.reject(new RangeError('seekTime: seconds from 0'));
      const stopped = untilStopped();
      stoppedByScript = true;
      control(() => Module._quillex_seek_seconds(s));
      return stopped;
    },
    frame() {
      const video = Module._quillex_video();
      return HEAPU8.slice(video, video + 64000);
    },
    palette() {
      const dac = Module._quillex_dac();
      return HEAPU8.slice(dac, dac + 768);
    },
    screenshot,
    // Draws the picture again (after a change of layout, or to time it).
    redraw: present,
    presentTimes,
    // What the latest frame-loop pass cost to compute, in ms (after a seek: that pass alone).
    get passMs() { return Module._quillex_pass_ms(); },
  };
  let markReady;
  api.ready = new Promise((resolve) => { markReady = resolve; });
  window.quillex = api;

  const togglePause = () => (playing() ? api.pause() : api.resume());
  const fullScreen = () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
  };
  // The keys belong to the player: a control keeps no focus to take Space or the arrows.
  for (const control of document.querySelectorAll('#bar button, #bar input, #ended button')) {
    control.addEventListener('pointerup', () => setTimeout(() => control.blur()));
  }
  $('play').onclick = togglePause;
  $('step').onclick = () => { if (!playing()) api.step(); };
  $('shot').onclick = screenshot;
  $('full').onclick = fullScreen;
  $('replay').onclick = () => {
    control(() => Module._quillex_replay());
    $('ended').classList.remove('shown');
  };
  // Dragging the slider shows each place it passes; a show that was playing plays on from
  // where it is let go.
  let dragging = false, playAfterDrag = false;
  $('seek').addEventListener('pointerdown', () => { playAfterDrag = playing(); });
  $('seek').addEventListener('input', () => {
    dragging = true;
    api.seekTime(Number($('seek').value)).then(() => { dragging = false; updateBar(); });
  });
  $('seek').addEventListener('change', () => {
    api.seekTime(Number($('seek').value)).then(() => { if (playAfterDrag) api.resume(); });
  });

  const EscMake = 0x01, Release = 0x80;
  addEventListener('keydown', (e) => {
    wakeChrome();
    if (e.code === 'Escape') Module._quillex_key(EscMake);
    else if (e.code === 'Space' || e.code === 'Pause') togglePause();
    else if ((e.code === 'ArrowRight' || e.key === '.') && !playing()) api.step();
    else if (e.code === 'KeyF') fullScreen();
    else if (e.code === 'F12') screenshot();
    else return;
    e.preventDefault();
  });
  addEventListener('keyup', (e) => {
    if (e.code === 'Escape') Module._quillex_key(EscMake | Release);
  });
  let buttons = 0;
  // The PC mouse driver's bits: 1 left, 2 right.
  const bit = (button) => (button === 0 ? 1 : button === 2 ? 2 : 0);
  canvas.addEventListener('mousedown', (e) => Module._quillex_mouse_buttons(buttons |= bit(e.button)));
  addEventListener('mouseup', (e) => Module._quillex_mouse_buttons(buttons &= ~bit(e.button)));
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  canvas.addEventListener('dblclick', fullScreen);
  addEventListener('mousemove', wakeChrome);

  // ---- The screenshot: the 320 x 200 picture as an indexed PNG, written here (no zlib).
  const crcTable = new Uint32Array(256).map((_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  function chunk(type, data) {
    const out = new Uint8Array(12 + data.length);
    const view = new DataView(out.buffer);
    view.setUint32(0, data.length);
    for (let i = 0; i < 4; i++) out[4 + i] = type.charCodeAt(i);
    out.set(data, 8);
    let crc = 0xffffffff;
    for (let i = 4; i < 8 + data.length; i++) crc = crcTable[(crc ^ out[i]) & 0xff] ^ (crc >>> 8);
    view.setUint32(8 + data.length, (crc ^ 0xffffffff) >>> 0);
    return out;
  }
  function indexedPng(frame, palette) {
    const header = new Uint8Array(13);
    const headerView = new DataView(header.buffer);
    headerView.setUint32(0, 320);
    headerView.setUint32(4, 200);
    header.set([8, 3, 0, 0, 0], 8);
    const plte = palette.map((v) => (v << 2) | (v >> 4));
    const phys = new Uint8Array(9);
    new DataView(phys.buffer).setUint32(0, 6);
    new DataView(phys.buffer).setUint32(4, 5);
    // One stored deflate block holds the 200 filtered rows (64,200 bytes).
    const raw = new Uint8Array(200 * 321);
    for (let y = 0; y < 200; y++) raw.set(frame.subarray(y * 320, y * 320 + 320), y * 321 + 1);
    const z = new Uint8Array(2 + 5 + raw.length + 4);
    z.set([0x78, 0x01, 0x01, raw.length & 0xff, raw.length >> 8,
      ~raw.length & 0xff, (~raw.length >> 8) & 0xff]);
    z.set(raw, 7);
    let a = 1, b = 0;
    for (const v of raw) { a = (a + v) % 65521; b = (b + a) % 65521; }
    new DataView(z.buffer).setUint32(z.length - 4, ((b << 16) | a) >>> 0);
    const parts = [new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
      chunk('PLTE', plte), chunk('pHYs', phys), chunk('IDAT', z), chunk('IEND', new Uint8Array())];
    return new Blob(parts, { type: 'image/png' });
  }
  function screenshot() {
    const now = new Date();
    const name = `quillex-${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-` +
      `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}-` +
      `t${String(api.tick).padStart(5, '0')}.png`;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(indexedPng(api.frame(), api.palette()));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    return name;
  }
  api.pngOf = indexedPng;

  // ---- Start.
  Module.present = () => {
    presentSoon();
    if (markReady) { markReady(); markReady = null; }
  };
  Module.onRuntimeInitialized = () => {
    // ?tick=N: paused at that tick from the first picture on.
    if (openAt !== null) stoppedByScript = true;
    Module.ccall('quillex_run', null, ['number', 'number', 'number', 'number', 'number'],
      [...start, openAt ?? 0], { async: true });
    wakeChrome();
  };
})();
