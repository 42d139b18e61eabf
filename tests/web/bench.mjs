// Speed of the page in headless Chromium: opening to the title card, seeking, each frame's
// compose and present, and the canvas put. Prints figures; asserts nothing.
//   node tests/web/bench.mjs            (QUILLEX_PAGE=... for another build)
import { launch, open, pageUrl, pageFile } from './browser.mjs';

const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
const browser = await launch({ width: 1024, height: 768 });
console.log(`page: ${pageFile}`);

// Opened to the title card on screen: the first animation frame whose picture shows a
// colour other than black.
const opened = [];
for (let i = 0; i < 5; i++) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    const look = () => {
      const q = window.quillex;
      if (q) {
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

const { page } = await open(browser, '?time=12:00:00.00');
const figures = await page.evaluate(async () => {
  const timed = async (f) => { const t = performance.now(); await f(); return performance.now() - t; };
  const seekFresh = await timed(() => quillex.seek(1450));
  await quillex.seekTime(1e9);
  const seekAfterEnd = await timed(() => quillex.seek(1450));
  await quillex.seek(75);
  // Pass to pass: the show's frame and the page's present, one tick each.
  let worst = 0, worstTick = 0;
  const passes = [];
  for (let n = 76; n <= 1450; n++) {
    const ms = await timed(() => quillex.seek(n));
    passes.push(ms);
    if (ms > worst) { worst = ms; worstTick = n; }
  }
  passes.sort((a, b) => a - b);
  const redraws = [];
  for (let i = 0; i < 300; i++) {
    const t = performance.now();
    quillex.redraw();
    redraws.push(performance.now() - t);
  }
  redraws.sort((a, b) => a - b);
  return { seekFresh, seekAfterEnd, worst, worstTick, passMedian: passes[passes.length >> 1],
    redraw: redraws[redraws.length >> 1] };
});
console.log(`seek(1450) from the opening: ${figures.seekFresh.toFixed(0)} ms; after the end (a re-run): ${figures.seekAfterEnd.toFixed(0)} ms`);
console.log(`frame compose+present: worst ${figures.worst.toFixed(2)} ms at tick ${figures.worstTick}, median ${figures.passMedian.toFixed(2)} ms`);
console.log(`present (scan-out, put, scaled draw): median ${(figures.redraw * 1000).toFixed(0)} us`);
await browser.close();
