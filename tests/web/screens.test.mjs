// The page as people use it on a phone held either way, on a small phone and on a laptop:
// the picture whole, at 4:3 and uncovered, every control on the screen and within reach, a tap
// on the picture pausing and playing, the End control ending the show.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launch, open } from './browser.mjs';

const screens = [
  { name: 'phone upright', width: 390, height: 844, touch: true },
  { name: 'phone on its side', width: 844, height: 390, touch: true },
  { name: 'small phone', width: 320, height: 568, touch: true },
  { name: 'laptop', width: 1280, height: 800, touch: false },
];

let browser;
before(async () => { browser = await launch({ width: 1280, height: 800 }); });
after(async () => { await browser?.close(); });

const viewportOf = (s) => ({ width: s.width, height: s.height, hasTouch: s.touch, isMobile: s.touch, deviceScaleFactor: s.touch ? 3 : 1 });

// Everything the layout promises, measured in the page: a list of what is wrong.
function layoutFaults(touch) {
  const faults = [];
  const view = { width: innerWidth, height: innerHeight };
  const inside = (r) => r.left >= 0 && r.top >= 0 && r.right <= view.width + 0.5 && r.bottom <= view.height + 0.5;
  const overlaps = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
  const root = document.documentElement;
  if (root.scrollWidth > view.width) faults.push(`scrolls sideways: ${root.scrollWidth} > ${view.width}`);
  if (root.scrollHeight > view.height) faults.push(`scrolls down: ${root.scrollHeight} > ${view.height}`);
  const picture = document.getElementById('screen').getBoundingClientRect();
  if (!inside(picture)) faults.push(`picture outside the viewport: ${JSON.stringify(picture)}`);
  if (Math.abs(picture.width * 3 - picture.height * 4) > 4) faults.push(`picture not 4:3: ${picture.width}x${picture.height}`);
  // As large as fits beside or below a panel: at least 60% of the largest 4:3 box on screen.
  const largest = Math.min(view.width, view.height * 4 / 3);
  if (picture.width < 0.6 * largest) faults.push(`picture small: ${picture.width} of ${largest}`);
  const controls = [...document.querySelectorAll('#panel button, #panel input, #where, #info')];
  for (const control of controls) {
    const r = control.getBoundingClientRect();
    const name = control.id || control.textContent.trim().slice(0, 20);
    if (!inside(r)) faults.push(`${name} outside the viewport: ${JSON.stringify(r)}`);
    if (overlaps(r, picture)) faults.push(`${name} lies over the picture`);
    if (control.matches('button, input')) {
      if (!control.getAttribute('aria-label')) faults.push(`${name} has no aria-label`);
      const hit = document.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      if (hit !== control) faults.push(`${name} cannot be reached: ${hit && (hit.id || hit.tagName)} is on top`);
      if (touch && r.height < 44) faults.push(`${name} only ${r.height} px high for a finger`);
    }
  }
  return faults;
}

describe('every screen', () => {
  for (const screen of screens) {
    test(`${screen.name}, ${screen.width}x${screen.height}`, async () => {
      const { page, errors } = await open(browser, '?time=12:00:00.00&tick=400', viewportOf(screen));
      await page.waitForFunction(() => quillex.tick === 400 && quillex.paused);
      assert.deepEqual(await page.evaluate(layoutFaults, screen.touch), []);
      // A tap (or a click) on the picture plays, another pauses.
      const box = await (await page.$('#screen')).boundingBox();
      const tap = () => (screen.touch
        ? page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2)
        : page.mouse.click(box.x + box.width / 2, box.y + box.height / 2));
      await tap();
      await page.waitForFunction(() => !quillex.paused, { timeout: 2000 });
      assert.deepEqual(await page.evaluate(layoutFaults, screen.touch), [], 'while playing');
      await tap();
      await page.waitForFunction(() => quillex.paused, { timeout: 2000 });
      // End, as Esc held at the PC: the show collapses and ends.
      await (screen.touch ? page.tap('#end') : page.click('#end'));
      await page.waitForFunction(() => quillex.phase === 'ended', { timeout: 10000 });
      assert.ok(await page.$eval('#ended', (e) => e.classList.contains('shown')));
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});
