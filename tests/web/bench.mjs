// Speed of the page in headless Chromium: opening to the title card, seeking, each frame's
// compose and present, and the canvas put. Prints figures; asserts nothing.
//   node tests/web/bench.mjs            (QUILLEX_PAGE=... for another build)
import { launch, open, pageUrl, pageFile } from './browser.mjs';

const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
const browser = await launch({ width: 1024, height: 768 });
console.log(`page: ${pageFile}`);

// Opened to the title card on screen: after the survey, the first animation frame whose
// picture shows a colour other than black.
const opened = [];
for (let i = 0; i < 5; i++) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    let ready = false;
    const look = () => {
      const q = window.quillex;
      if (q && !ready) q.ready.then(() => { ready = true; });
      if (q && ready) {
        try {
          const frame = q.frame(), palette = q.palette();
          for (let p = 0; p < 64000; p += 7) {
            const c = frame[p];
            if (palette[3 * c] | palette[3 * c + 1] | palette[3 * c + 2]) {
              window.titleVisibleAt = performance.now();
              return;
            }
          }
        } catch { /* not running yet */ }
      }
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });
  await page.goto(pageUrl('?time=12:00:00.00'));
  await page.waitForFunction(() => window.titleVisibleAt !== undefined, { timeout: 5000 });
  opened.push(await page.evaluate(() => window.titleVisibleAt));
  await page.close();
}
console.log(`opened to title card visible: median ${median(opened).toFixed(0)} ms (${opened.map((t) => t.toFixed(0)).join(', ')})`);

// From opening the page to ready: the survey of the whole show and its checkpoints.
const surveys = [];
for (let i = 0; i < 3; i++) {
  const t0 = Date.now();
  const { page } = await open(browser, '?time=12:00:00.00');
  surveys.push(Date.now() - t0);
  await page.close();
}
console.log(`opened to ready (the survey included): median ${median(surveys)} ms (${surveys.join(', ')})`);

const { page } = await open(browser, '?time=12:00:00.00');
const figures = await page.evaluate(async () => {
  const timed = async (f) => { const t = performance.now(); await f(); return performance.now() - t; };
  quillex.pause();
  // 50 seeks to random places of the whole show, half by tick and half by time, from a fixed
  // seed so every run asks the same.
  let seed = 12345;
  const random = () => ((seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) / 2 ** 32);
  const seeks = [];
  for (let i = 0; i < 50; i++) {
    const where = random();
    seeks.push(i % 2 ? await timed(() => quillex.seekTime(where * quillex.length))
      : await timed(() => quillex.seek(Math.floor(where * 1500))));
  }
  seeks.sort((a, b) => a - b);
  const checkpoints = quillex.checkpoints;
  const seekFresh = await timed(() => quillex.seek(1450));
  await quillex.seekTime(1e9);
  const seekAfterEnd = await timed(() => quillex.seek(1450));
  // Pass to pass: the show's frame and the page's present, one tick each; the least of three
  // sweeps, so that a pause of the machine does not count as a busy frame.
  const best = new Array(1451).fill(Infinity), compose = new Array(1451).fill(Infinity);
  for (let sweep = 0; sweep < 3; sweep++) {
    await quillex.seek(75);
    for (let n = 76; n <= 1450; n++) {
      best[n] = Math.min(best[n], await timed(() => quillex.seek(n)));
      compose[n] = Math.min(compose[n], quillex.passMs);
    }
  }
  let worst = 0, worstTick = 0, worstCompose = 0, worstComposeTick = 0;
  for (let n = 76; n <= 1450; n++) {
    if (best[n] > worst) { worst = best[n]; worstTick = n; }
    if (compose[n] > worstCompose) { worstCompose = compose[n]; worstComposeTick = n; }
  }
  const passes = best.slice(76).sort((a, b) => a - b);
  // The clock's 0.1 ms steps: sums over many presents.
  const redraw = { scanOut: 0, put: 0, scale: 0 };
  const t0 = performance.now();
  for (let i = 0; i < 500; i++) {
    quillex.redraw();
    for (const k in redraw) redraw[k] += quillex.presentTimes[k] / 500;
  }
  redraw.whole = (performance.now() - t0) / 500;
  // The browser's clock counts in 0.1 ms: tick 300's pass, averaged over re-runs.
  let sum300 = 0;
  for (let i = 0; i < 10; i++) {
    await quillex.seek(299);
    await quillex.seek(300);
    sum300 += quillex.passMs;
  }
  return { seeks, checkpoints, seekFresh, seekAfterEnd, worst, worstTick, worstCompose, worstComposeTick,
    compose300: sum300 / 10, passMedian: passes[passes.length >> 1],
    redraw, showSeconds: (await quillex.seekTime(1e9), quillex.seconds) };
});
const seeks = figures.seeks;
console.log(`50 random seeks: median ${seeks[25].toFixed(1)} ms, worst ${seeks[49].toFixed(1)} ms; ` +
  `${figures.checkpoints.count} checkpoints, ${(figures.checkpoints.bytes / 2 ** 20).toFixed(1)} MiB`);
console.log(`seek(1450): ${figures.seekFresh.toFixed(0)} ms; after the end: ${figures.seekAfterEnd.toFixed(0)} ms`);
console.log(`frame compose alone (in the wasm): worst ${figures.worstCompose.toFixed(3)} ms at tick ${figures.worstComposeTick}; tick 300 (mean of 10) ${figures.compose300.toFixed(3)} ms`);
console.log(`frame compose+present: worst ${figures.worst.toFixed(2)} ms at tick ${figures.worstTick}, median ${figures.passMedian.toFixed(2)} ms`);
const us = (ms) => `${(ms * 1000).toFixed(0)} us`;
console.log(`present, means: ${us(figures.redraw.whole)} in all; scan-out in wasm and the copy out ` +
  `${us(figures.redraw.scanOut)}, putImageData ${us(figures.redraw.put)}, whole-multiple draw ` +
  `${us(figures.redraw.scale)}`);
console.log(`a whole show: ${figures.showSeconds.toFixed(2)} PC seconds`);
await browser.close();
