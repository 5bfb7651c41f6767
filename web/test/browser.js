// Shared by the browser scripts: serve the built page, start Debian's Chromium headless with a
// fresh profile, and read the game through its page hooks.
const puppeteer = require('puppeteer-core');
const { execSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve } = require('./serve');

const landscape = { width: 844, height: 390, isMobile: true, hasTouch: true };
const portrait = { width: 390, height: 844, isMobile: true, hasTouch: true };

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execSync('command -v chromium', { shell: '/bin/sh' }).toString().trim();
  } catch (e) {
    throw new Error('no chromium on PATH (Debian package "chromium"; or set CHROMIUM)');
  }
}

// Opens `root` (the build folder) served on loopback; `query` is added to the address.
async function open(root, query = '') {
  const server = await serve(path.resolve(root), 0);
  const url = `http://127.0.0.1:${server.address().port}/${query}`;
  const args = ['--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--disable-quic', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'bb-web-'));
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args,
                                           userDataDir: profile });
  const close = async () => {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, url, close };
}

// A page of the game with its console echoed (prefixed) and page errors collected.
async function gamePage(browser, viewport = landscape, echo = true) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('console', m => { if (echo) console.log('  page:', m.text()); });
  page.on('pageerror', e => page.errors.push(e.message));
  await page.setViewport(viewport);
  return page;
}

// Waits for the loading bar to go and the game's first frames.
async function loaded(page, timeoutMs = 90000) {
  await page.waitForFunction(() => window.Module && Module._bb_debug_dump &&
                               document.getElementById('loading').style.display === 'none' &&
                               JSON.parse(Module.UTF8ToString(Module._bb_debug_dump())).page.storage.ready,
                             { timeout: timeoutMs, polling: 100 });
}

function dump(page) {
  return page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._bb_debug_dump())));
}

// Polls the dump until `test(dump)` holds; fails naming `what` and the last value of `show`.
async function until(page, what, test, seconds = 20, show = d => d.ui && d.ui.screen) {
  const end = Date.now() + seconds * 1000;
  let d;
  for (;;) {
    d = await dump(page);
    if (test(d)) return d;
    if (Date.now() > end) throw new Error(`${what}: not seen in ${seconds} s (last: ${JSON.stringify(show(d))})`);
    await new Promise(r => setTimeout(r, 100));
  }
}

// Window fractions from the bottom left (the dump's) to CSS pixels on the page.
async function toPage(page, fx, fy) {
  const r = await page.evaluate(() => {
    const b = Module.canvas.getBoundingClientRect();
    return [b.left, b.top, b.width, b.height];
  });
  return { x: r[0] + fx * r[2], y: r[1] + (1 - fy) * r[3] };
}

async function worldToPage(page, x, y) {
  const f = await page.evaluate((x, y) => JSON.parse(Module.UTF8ToString(Module._bb_debug_screen_point(x, y))), x, y);
  if (!f) throw new Error('the game has no camera');
  return toPage(page, f[0], f[1]);
}

// The centre of a shown button or receiver named `path`, in page pixels; null when not shown.
async function uiCentre(page, d, path) {
  const all = [...(d.ui.buttons || []), ...(d.ui.receivers || [])];
  const e = all.find(b => b.path === path && b.rect);
  if (!e) return null;
  const [l, b, r, t] = e.rect;
  return toPage(page, (l + r) / 2, (b + t) / 2);
}

// One finger through the DevTools protocol, as a phone's touch screen sends it.
class Finger {
  constructor(cdp) { this.cdp = cdp; this.at = null; }
  static async on(page) { return new Finger(await page.createCDPSession()); }
  async down(p) { this.at = p; await this.send('touchStart', [p]); }
  async move(p) { this.at = p; await this.send('touchMove', [p]); }
  async up() { this.at = null; await this.send('touchEnd', []); }
  async send(type, points) {
    await this.cdp.send('Input.dispatchTouchEvent',
                        { type, touchPoints: points.map(p => ({ x: Math.round(p.x), y: Math.round(p.y), id: 1 })) });
  }
  // Slides to `p` in steps of about `step` pixels, one per animation frame or so.
  async slide(p, step = 12) {
    const from = this.at;
    const n = Math.max(1, Math.ceil(Math.hypot(p.x - from.x, p.y - from.y) / step));
    for (let i = 1; i <= n; ++i) {
      await this.move({ x: from.x + (p.x - from.x) * i / n, y: from.y + (p.y - from.y) * i / n });
      await new Promise(r => setTimeout(r, 16));
    }
  }
}

const sleep = ms => new Promise(r => setTimeout(r, ms));

module.exports = { open, gamePage, loaded, dump, until, toPage, worldToPage, uiCentre, Finger, sleep,
                   landscape, portrait };
