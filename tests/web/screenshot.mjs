// The page as a viewer sees it, paused with its controls showing, into a PNG:
//   node tests/web/screenshot.mjs OUT.png [QUERY]
import { launch, open } from './browser.mjs';

const [out, query = '?time=12:00:00.00&tick=600'] = process.argv.slice(2);
const browser = await launch({ width: 1280, height: 720 });
const { page, errors } = await open(browser, query);
await page.waitForFunction(() => document.getElementById('play').textContent === 'Play');
await page.mouse.move(640, 360);
await page.screenshot({ path: out });
await browser.close();
if (errors.length) {
  console.error(errors.join('\n'));
  process.exit(1);
}
