// Opens the built page in headless Chromium at a phone's landscape size and saves a screenshot
// once the game has drawn for a while. Usage: node shot.js OUT_DIR SHOT.png [SECONDS]
const puppeteer = require('puppeteer-core');
const { execSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve } = require('./serve');

(async () => {
  const root = path.resolve(process.argv[2]);
  const shot = process.argv[3] || 'web-title.png';
  const seconds = Number(process.argv[4] || 6);
  const server = await serve(root, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const args = ['--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--disable-quic', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'bb-web-'));
  const browser = await puppeteer.launch({ executablePath: execSync('command -v chromium').toString().trim(),
                                           headless: true, args, userDataDir: profile });
  let failed = false;
  try {
    const page = await browser.newPage();
    page.on('console', m => console.log('page:', m.text()));
    page.on('pageerror', e => { failed = true; console.log('page error:', e.message); });
    await page.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true });
    const t0 = Date.now();
    await page.goto(url);
    await page.waitForFunction(() => document.getElementById('loading').style.display === 'none',
                               { timeout: 60000 });
    console.log(`loaded in ${Date.now() - t0} ms`);
    await new Promise(r => setTimeout(r, seconds * 1000));
    await page.screenshot({ path: shot });
    console.log(`wrote ${shot}`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  process.exit(failed ? 1 : 0);
})().catch(e => { console.error(e); process.exit(1); });
