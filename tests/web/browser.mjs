// Headless Chromium opening the page, for the tests and the scripts.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

// Through the module's URL: Debian 12's Node.js 18 has no import.meta.dirname.
export const root = fileURLToPath(new URL('../..', import.meta.url));
export const pageFile = process.env.QUILLEX_PAGE ?? join(root, 'build-web/quillex.html');
export const pageUrl = (query = '') => pathToFileURL(pageFile).href + query;

// Chromium will not sandbox itself as root, and needs user namespaces otherwise, which some
// containers lack. The pages opened here are only our own, so without a sandbox it runs
// unsandboxed rather than not at all. Every importer launches a browser: checked once, here.
const isRoot = process.getuid?.() === 0;
const sandboxed = !isRoot && userNamespacesWork();
if (!isRoot && !sandboxed) {
  process.stderr.write('note: no user namespaces here; Chromium runs without its sandbox\n');
}

function userNamespacesWork() {
  try {
    execFileSync('unshare', ['--user', '--map-root-user', 'true'], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
}

export async function launch({ width = 800, height = 600 } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'quillex-chromium-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    `--window-size=${width},${height}`];
  if (!sandboxed) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args,
    defaultViewport: { width, height },
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Opens the page and collects its errors; throws on none of them. viewport: a screen to
// emulate (width, height, hasTouch, isMobile, deviceScaleFactor).
export async function open(browser, query = '', viewport = null) {
  const page = await browser.newPage();
  if (viewport) await page.setViewport(viewport);
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(pageUrl(query));
  await page.evaluate(() => window.quillex.ready);
  return { page, errors };
}
