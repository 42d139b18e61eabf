// The page in headless Chromium: exact frames after a seek, the canvas, the player's controls,
// the show's own input and the start-time parameters.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createReadStream, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launch, open, pageFile, root } from './browser.mjs';
import { readIndexedPng, widen } from './png.mjs';

const native = process.env.QUILLEX_NATIVE ?? join(root, 'build-native/quillex');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The native program's frames for one start time, written once.
function nativeFrames(time, extra = []) {
  const dir = mkdtempSync(join(tmpdir(), 'quillex-frames-'));
  try {
    execFileSync(native, ['--headless', '--time', time, '--frames', dir, ...extra],
      { stdio: ['ignore', 'ignore', 'inherit'] });
  } catch (e) {
    rmSync(dir, { recursive: true, force: true });
    throw e;
  }
  return dir;
}

let browser;
const dirs = [];
before(async () => { browser = await launch({ width: 1600, height: 1200 }); });
after(async () => {
  await browser?.close();
  for (const dir of dirs) rmSync(dir, { recursive: true, force: true });
});

async function seekAndRead(page, tick) {
  return page.evaluate(async (n) => {
    quillex.pause();
    await quillex.seek(n);
    return { tick: quillex.tick, phase: quillex.phase, frame: [...quillex.frame()], palette: [...quillex.palette()] };
  }, tick);
}

describe('after a seek the page holds the native frame of the same start time', () => {
  // Backwards seeks re-run the show; the midnight start crosses into the next day.
  const cases = [
    { time: '12:00:00.00', ticks: [75, 300, 777, 1450, 140, 1449] },
    { time: '23:59:58.37', ticks: [76, 1000, 420] },
  ];
  for (const { time, ticks } of cases) {
    test(`start ${time}`, async () => {
      const dir = nativeFrames(time);
      dirs.push(dir);
      const { page, errors } = await open(browser, `?time=${time}`);
      for (const tick of ticks) {
        const got = await seekAndRead(page, tick);
        const want = readIndexedPng(readFileSync(join(dir, `tick-${String(tick).padStart(5, '0')}.png`)));
        assert.equal(got.phase, 'desktop');
        assert.deepEqual(Uint8Array.from(got.frame.slice(0, 64000)), want.pixels, `frame at tick ${tick}`);
        assert.deepEqual(widen(got.palette), want.plte, `palette at tick ${tick}`);
      }
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});

test('?machine= shows the native frames of that machine', async () => {
  const dir = nativeFrames('12:00:00.00', ['--machine', '386sx-16']);
  dirs.push(dir);
  const ticks = readdirSync(dir).filter((name) => name.startsWith('tick-')).sort()
    .map((name) => Number(name.slice(5, 10)));
  const { page, errors } = await open(browser, '?time=12:00:00.00&machine=386sx-16');
  for (const tick of [ticks[3], ticks[200], ticks[ticks.length - 1]]) {
    const got = await seekAndRead(page, tick);
    const want = readIndexedPng(readFileSync(join(dir, `tick-${String(tick).padStart(5, '0')}.png`)));
    assert.deepEqual(Uint8Array.from(got.frame.slice(0, 64000)), want.pixels, `frame at tick ${tick}`);
    assert.deepEqual(widen(got.palette), want.plte, `palette at tick ${tick}`);
  }
  assert.deepEqual(errors, []);
  await page.close();
  const { page: wrong } = await open(browser, '?time=12:00:00.00&machine=pentium');
  await wrong.waitForFunction(() => document.getElementById('notes').textContent.includes('machine=pentium'));
  await wrong.close();
});

test('the canvas shows the frame through the palette, in even blocks', async () => {
  const { page, errors } = await open(browser, '?time=12:00:00.00&tick=600');
  await page.waitForFunction(() => quillex.tick === 600 && quillex.paused);
  // The message lies over the picture, never in it.
  await page.waitForFunction(() => document.getElementById('message').textContent === 'Paused');
  await page.evaluate(() => quillex.redraw());
  const mismatches = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const kx = canvas.width / 320, ky = canvas.height / 200;
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const frame = quillex.frame(), palette = quillex.palette();
    const bad = [];
    if (!Number.isInteger(kx) || !Number.isInteger(ky) || kx < 2) bad.push(`canvas ${canvas.width}x${canvas.height}`);
    for (let y = 0; y < 200 && bad.length < 5; y++) {
      for (let x = 0; x < 320; x++) {
        const c = frame[y * 320 + x];
        for (const [dx, dy] of [[0, 0], [kx - 1, ky - 1]]) {
          const at = ((y * ky + dy) * canvas.width + x * kx + dx) * 4;
          for (let k = 0; k < 3; k++) {
            const v = palette[3 * c + k];
            if (pixels[at + k] !== ((v << 2) | (v >> 4))) bad.push(`${x},${y}`);
          }
        }
      }
    }
    return bad;
  });
  assert.deepEqual(mismatches, []);
  assert.deepEqual(errors, []);
  await page.close();
});

test('pause holds, step moves one tick, play keeps to the wall clock', async () => {
  const { page, errors } = await open(browser, '?time=12:00:00.00');
  await page.evaluate(() => { quillex.pause(); return quillex.seek(500); });
  await sleep(300);
  assert.equal(await page.evaluate(() => quillex.tick), 500, 'paused');
  await page.keyboard.press('ArrowRight');
  await page.waitForFunction(() => quillex.tick === 501);
  await page.evaluate(() => quillex.step());
  assert.equal(await page.evaluate(() => quillex.tick), 502);
  await page.keyboard.press('Space');
  await sleep(1000);
  const ticks = await page.evaluate(() => quillex.tick) - 502;
  // 18.2 ticks a second: never faster than the PC, a loaded machine may be slower.
  assert.ok(ticks >= 4 && ticks <= 22, `${ticks} ticks in a second`);
  await page.keyboard.press('Space');
  const held = await page.evaluate(() => quillex.tick);
  await sleep(300);
  assert.equal(await page.evaluate(() => quillex.tick), held);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a hidden tab holds the show; shown again it goes on without catching up', async () => {
  const { page, errors } = await open(browser, '?time=12:00:00.00');
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await page.evaluate(async () => { await quillex.seek(300); quillex.resume(); });
  await setHidden(true);
  await sleep(100);
  const hiddenAt = await page.evaluate(() => quillex.tick);
  await sleep(800);
  assert.equal(await page.evaluate(() => quillex.tick), hiddenAt, 'held while hidden');
  await setHidden(false);
  await sleep(500);
  // Half a second is about 9 ticks; catching up the hidden time would add about 15 more.
  const moved = await page.evaluate(() => quillex.tick) - hiddenAt;
  assert.ok(moved >= 1 && moved <= 13, `${moved} ticks in half a second`);
  assert.deepEqual(errors, []);
  await page.close();
});

describe('the show ends on its own input and offers to play again', () => {
  const endings = {
    'a held Esc': async (page) => { await page.keyboard.down('Escape'); },
    'the right mouse button': async (page) => {
      await page.mouse.move(800, 600);
      await page.mouse.down({ button: 'right' });
    },
  };
  for (const [name, end] of Object.entries(endings)) {
    test(name, async () => {
      const { page, errors } = await open(browser, '?time=12:00:00.00');
      await page.evaluate(async () => { await quillex.seek(400); quillex.resume(); });
      await end(page);
      await page.waitForFunction(() => quillex.phase === 'ended', { timeout: 10000 });
      assert.ok(await page.$eval('#ended', (e) => e.classList.contains('shown')));
      assert.ok((await page.evaluate(() => quillex.tick)) < 500, 'ended early');
      if (name === 'a held Esc') await page.keyboard.up('Escape');
      await page.click('#replay');
      await page.waitForFunction(() => quillex.phase === 'opening' &&
        !document.getElementById('ended').classList.contains('shown'));
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});

test('the page works from a static server as from a file', async () => {
  const server = createServer((request, response) => {
    if (new URL(request.url, 'http://x').pathname !== '/quillex.html') {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'content-type': 'text/html' });
    createReadStream(pageFile).pipe(response);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(`http://127.0.0.1:${server.address().port}/quillex.html?time=12:00:00.00`);
    const tick = await page.evaluate(async () => { await quillex.ready; quillex.pause(); await quillex.seek(200); return quillex.tick; });
    assert.equal(tick, 200);
    assert.deepEqual(errors, []);
    await page.close();
  } finally {
    server.close();
  }
});

describe('start parameters', () => {
  test('?tick opens paused at that tick', async () => {
    const { page } = await open(browser, '?time=08:15:00.50&tick=900');
    await page.waitForFunction(() => quillex.tick === 900);
    await sleep(200);
    assert.deepEqual(await page.evaluate(() => [quillex.tick, quillex.startTime]), [900, '08:15:00.50']);
    assert.equal(await page.$eval('#again', (a) => new URL(a.href).search), '?time=08:15:00.50');
    await page.close();
  });
  for (const query of ['?time=24:00:00.00&tick=65536', '?time=7:3:0&tick=x']) {
    test(`${query} is ignored with a note, and the show starts`, async () => {
      const { page, errors } = await open(browser, query);
      assert.match(await page.$eval('#notes', (e) => e.textContent), /time=.*tick=/s);
      assert.match(await page.evaluate(() => quillex.startTime), /^\d\d:\d\d:\d\d\.\d\d$/);
      await page.waitForFunction(() => quillex.tick > 0);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});

test('seekTime stands in the opening and the ending', async () => {
  const { page, errors } = await open(browser, '?time=12:00:00.00');
  const opening = await page.evaluate(async () => { quillex.pause(); await quillex.seekTime(2); return quillex.phase; });
  assert.equal(opening, 'opening');
  // A second after the last pass of the frame loop the screen is collapsing; past the end the
  // run stops there.
  const phases = await page.evaluate(async () => {
    await quillex.seek(1450);
    await quillex.seekTime(quillex.seconds + 1);
    const ending = quillex.phase;
    await quillex.seekTime(1e9);
    return [ending, quillex.phase];
  });
  assert.deepEqual(phases, ['ending', 'ended']);
  assert.deepEqual(errors, []);
  await page.close();
});

describe('the screenshot is an indexed PNG in the DAC colours', () => {
  // 4:3 in exact 5 x 6 blocks unless asked for the exact 320 x 200.
  const cases = [
    { options: undefined, size: [1600, 1200], block: [5, 6], phys: undefined },
    { options: { exact: true }, size: [320, 200], block: [1, 1], phys: { x: 6, y: 5, unit: 0 } },
  ];
  for (const { options, size, block, phys } of cases) {
    test(`${JSON.stringify(options ?? {})}`, async () => {
      const { page, errors } = await open(browser, '?time=12:00:00.00&tick=1200');
      await page.waitForFunction(() => quillex.tick === 1200 && quillex.paused);
      const shot = await page.evaluate(async (o) => {
        const blob = await quillex.screenshot(o);
        return { png: [...new Uint8Array(await blob.arrayBuffer())], frame: [...quillex.frame()], palette: [...quillex.palette()] };
      }, options);
      const png = readIndexedPng(Uint8Array.from(shot.png));
      assert.deepEqual([png.width, png.height], size);
      const [bw, bh] = block;
      const bad = [];
      for (let y = 0; y < png.height && bad.length < 5; y++) {
        for (let x = 0; x < png.width; x++) {
          const want = shot.frame[Math.floor(y / bh) * 320 + Math.floor(x / bw)];
          if (png.pixels[y * png.width + x] !== want) { bad.push(`${x},${y}`); break; }
        }
      }
      assert.deepEqual(bad, []);
      assert.deepEqual(png.plte, widen(shot.palette));
      assert.deepEqual(png.phys, phys);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});

describe('the whole show: at every retrace of the opening and the ending the page shows the native picture', () => {
  const fnv = (bytes, hash = 0x811c9dc5) => {
    for (const b of bytes) hash = Math.imul(hash ^ b, 0x01000193) >>> 0;
    return hash;
  };
  const time = '12:00:00.00';
  test(`start ${time}`, async () => {
    const dir = nativeFrames(time);
    dirs.push(dir);
    const pictures = readdirSync(dir).map((name) => /^(opening|ending)-(\d{5})\.png$/.exec(name))
      .filter(Boolean).map(([name, phase, r]) => ({ name, phase, retrace: Number(r) }))
      .sort((a, b) => a.retrace - b.retrace);
    assert.ok(pictures.length > 100, `${pictures.length} pictures outside the frame loop`);
    const want = pictures.map((p) => {
      const png = readIndexedPng(readFileSync(join(dir, p.name)));
      return fnv(png.plte, fnv(png.pixels));
    });
    // Each picture at the retrace it first showed, and the one before it at the retrace before
    // (a picture stays on the monitor until the next).
    const { page, errors } = await open(browser, `?time=${time}&tick=0`);
    const got = await page.evaluate(async (retraces) => {
      const hash = (bytes, h = 0x811c9dc5) => {
        for (const b of bytes) h = Math.imul(h ^ b, 0x01000193) >>> 0;
        return h;
      };
      const widen = (dac) => dac.map((v) => (v << 2) | (v >> 4));
      const out = [];
      for (const r of retraces) {
        await quillex.seekTime((17025 * r + 16949) / 1193182);
        out.push({ retrace: quillex.retrace, phase: quillex.phase, hash: hash(widen(quillex.palette()), hash(quillex.frame())) });
      }
      return out;
    }, pictures.flatMap((p) => [p.retrace, p.retrace - 1]).filter((r) => r >= 0));
    let k = 0;
    for (let i = 0; i < pictures.length; i++) {
      const p = pictures[i];
      const at = got[k++];
      assert.deepEqual([at.retrace, at.phase], [p.retrace, p.phase], p.name);
      assert.equal(at.hash, want[i], `${p.name}: the page's picture`);
      if (p.retrace === 0) continue;
      const before = got[k++];
      if (i > 0 && pictures[i - 1].retrace !== p.retrace - 1 && pictures[i - 1].phase === p.phase) {
        assert.equal(before.hash, want[i - 1], `retrace ${p.retrace - 1} still shows ${pictures[i - 1].name}`);
      }
    }
    // The ends of the slider: the first and the last picture.
    const ends = await page.evaluate(async () => {
      await quillex.seek(0);
      const first = [quillex.retrace, quillex.phase];
      await quillex.seekTime(quillex.length);
      return { first, last: [quillex.retrace, quillex.phase], slider: Number(document.getElementById('seek').max) === quillex.length };
    });
    const last = pictures[pictures.length - 1];
    assert.deepEqual(ends.first, [0, 'opening']);
    assert.equal(ends.last[1], 'ending');
    assert.ok(ends.last[0] >= last.retrace, `the slider's end at retrace ${ends.last[0]}, the last picture at ${last.retrace}`);
    assert.ok(ends.slider);
    assert.deepEqual(errors, []);
    await page.close();
  });
});

test('the keys of a video player, and messages over the picture that go again', async () => {
  const { page, errors } = await open(browser, '?time=12:00:00.00&tick=500');
  await page.waitForFunction(() => quillex.tick === 500 && quillex.paused);
  const state = () => page.evaluate(() => ({
    tick: quillex.tick, phase: quillex.phase, retrace: quillex.retrace, paused: quillex.paused,
    seconds: quillex.seconds, message: document.getElementById('message').textContent,
    shown: document.getElementById('message').classList.contains('shown'),
  }));
  assert.equal((await state()).message, 'Paused');
  const at500 = await page.evaluate(() => [...quillex.frame()].join());
  await page.keyboard.press('ArrowRight');
  await page.waitForFunction(() => quillex.tick === 501);
  await page.waitForFunction(() => document.getElementById('message').textContent === 'Stepped to tick 501');
  await page.keyboard.press('ArrowLeft');
  await page.waitForFunction(() => quillex.tick === 500);
  assert.equal(await page.evaluate(() => [...quillex.frame()].join()), at500, 'back one step: the frame of tick 500');
  await sleep(2500);
  assert.equal((await state()).message, 'Paused', 'the step message has gone, paused stays');
  await page.keyboard.press('Home');
  await page.waitForFunction(() => quillex.retrace === 0);
  await page.keyboard.press('End');
  await page.waitForFunction(() => quillex.phase === 'ending');
  assert.ok((await state()).paused);
  // Playing, the arrows jump five seconds and play on.
  await page.evaluate(async () => { await quillex.seek(600); quillex.resume(); });
  const before = (await state()).seconds;
  await page.keyboard.press('ArrowRight');
  await page.waitForFunction((s) => quillex.seconds >= s + 5, {}, before);
  const jumped = await state();
  assert.ok(!jumped.paused && jumped.seconds < before + 6, `from ${before} s to ${jumped.seconds} s`);
  assert.equal(jumped.message, '');
  assert.deepEqual(errors, []);
  await page.close();
});

test('every promise of the API settles, and only finite numbers seek', async () => {
  const { page, errors } = await open(browser, '?time=12:00:00.00&tick=300');
  await page.waitForFunction(() => quillex.tick === 300 && quillex.paused);
  const outcomes = await page.evaluate(async () => {
    const settle = (p) => p.then(() => 'resolved', (e) => e.name);
    const out = {};
    for (const [name, value] of [['null', null], ['[]', []], ['true', true], ['"5"', '5'], ['NaN', NaN], ['Infinity', Infinity], ['-1', -1]]) {
      out[`seekTime(${name})`] = await settle(quillex.seekTime(value));
    }
    out['seek(1.5)'] = await settle(quillex.seek(1.5));
    out['seek(65536)'] = await settle(quillex.seek(65536));
    // Step from play: it stands at the next pass.
    quillex.resume();
    out['step while playing'] = await settle(quillex.step());
    out['paused after it'] = quillex.paused;
    await quillex.seekTime(1e9);
    out.phase = quillex.phase;
    out['step after the end'] = await settle(quillex.step());
    out['seek after the end'] = await settle(quillex.seek(700));
    out.tick = quillex.tick;
    return out;
  });
  const range = 'RangeError';
  assert.deepEqual(outcomes, {
    'seekTime(null)': range, 'seekTime([])': range, 'seekTime(true)': range, 'seekTime("5")': range,
    'seekTime(NaN)': range, 'seekTime(Infinity)': range, 'seekTime(-1)': range,
    'seek(1.5)': range, 'seek(65536)': range,
    'step while playing': 'resolved', 'paused after it': true,
    phase: 'ended', 'step after the end': 'Error', 'seek after the end': 'resolved', tick: 700,
  });
  assert.deepEqual(errors, []);
  await page.close();
});

test('seeks to the very places of the checkpoints land where a run from power-on would', async () => {
  const time = '12:00:00.00';
  const dir = nativeFrames(time);
  dirs.push(dir);
  const { page, errors } = await open(browser, `?time=${time}&tick=75`);
  const places = await page.evaluate(() => quillex.checkpoints.at);
  assert.ok(places.length > 3, `${places.length} checkpoints`);
  // The pass a checkpoint stands after, the one after it, and the checkpoint's own time.
  const ticks = places.flatMap((c) => (c.lastPass >= 75 ? [c.lastPass, c.lastPass + 1] : []))
    .filter((t) => t <= 1450);
  const got = await page.evaluate(async (list, times) => {
    quillex.pause();
    const out = [];
    for (const n of list) {
      await quillex.seek(n);
      out.push({ asked: n, tick: quillex.tick, frame: [...quillex.frame()].join() });
    }
    const landed = [];
    for (const s of times) {
      await quillex.seekTime(s);
      landed.push(quillex.seconds >= s && quillex.seconds - s < 1 / 70);
    }
    return { out, landed };
  }, ticks, places.map((c) => c.seconds));
  for (const { asked, tick, frame } of got.out) {
    const name = `tick-${String(tick).padStart(5, '0')}.png`;
    assert.ok(existsSync(join(dir, name)), `seek(${asked}) stood at tick ${tick}, which has no native frame`);
    assert.equal(frame, [...readIndexedPng(readFileSync(join(dir, name))).pixels].join(), `seek(${asked})`);
    // A checkpoint's last pass is a pass: the seek stands at it, not at the one after.
    const isPass = places.some((c) => c.lastPass === asked);
    assert.ok(isPass ? tick === asked : tick >= asked && tick - asked < 3, `seek(${asked}) stood at ${tick}`);
  }
  assert.deepEqual(got.landed, places.map(() => true));
  assert.deepEqual(errors, []);
  await page.close();
});
