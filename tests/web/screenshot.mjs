// The page as a viewer sees it, paused, into a PNG:
//   node tests/web/screenshot.mjs OUT.png [QUERY] [WIDTHxHEIGHT[@touch]]
// A size with @touch is a phone: touch, a mobile viewport and three device pixels a CSS pixel.
import { launch, open } from './browser.mjs';

const [out, query = '?time=12:00:00.00&tick=600', size = '1280x800'] = process.argv.slice(2);
const m = /^(\d+)x(\d+)(@touch)?$/.exec(size);
if (!m) {
  console.error(`screenshot: size ${size} is not WIDTHxHEIGHT or WIDTHxHEIGHT@touch`);
  process.exit(2);
}
const touch = Boolean(m[3]);
const viewport = { width: Number(m[1]), height: Number(m[2]), hasTouch: touch, isMobile: touch, deviceScaleFactor: touch ? 3 : 1 };
const browser = await launch(viewport);
const { page, errors } = await open(browser, query, viewport);
await page.waitForFunction(() => quillex.paused && document.getElementById('message').textContent === 'Paused');
await new Promise((r) => setTimeout(r, 400));
await page.screenshot({ path: out });
await browser.close();
if (errors.length) {
  console.error(errors.join('\n'));
  process.exit(1);
}
