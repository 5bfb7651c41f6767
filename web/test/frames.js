// Figures for the browser build, in headless Chromium at a phone's landscape size: the page's
// download (raw and gzipped), then the requestAnimationFrame interval and the game's own work
// per frame (the one-frame call, timed inside the page) in a run with a crowd forced through
// the debug hooks, the body immortal and the finger still so the enemies pile up around it.
// Prints figures, asserts nothing about speed. Usage: node frames.js BUILD_DIR [CROWDS] [SECONDS]
// (CROWDS: living enemies to measure at, e.g. 30,60; default 30,60)
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { open, gamePage, loaded, dump, until, toPage, uiCentre, Finger, sleep, landscape } = require('./browser');

const root = path.resolve(process.argv[2] || 'build/web');
const crowds = (process.argv[3] || '30,60').split(',').map(Number);
const seconds = Number(process.argv[4] || 10);

function downloadSizes() {
  let total = 0, totalGz = 0;
  for (const f of ['index.html', 'index.js', 'index.wasm', 'index.data']) {
    const body = fs.readFileSync(path.join(root, f));
    const gz = zlib.gzipSync(body, { level: 9 }).length;
    total += body.length;
    totalGz += gz;
    console.log(`${f.padEnd(11)} ${(body.length / 1024).toFixed(0).padStart(6)} KiB, gzipped ${(gz / 1024).toFixed(0).padStart(6)} KiB`);
  }
  console.log(`${'total'.padEnd(11)} ${(total / 1024).toFixed(0).padStart(6)} KiB, gzipped ${(totalGz / 1024).toFixed(0).padStart(6)} KiB`);
}

const set = (page, name, value) => page.evaluate((n, v) => Module.ccall('bb_debug_set', 'number',
                                                                          ['string', 'string'], [n, v]), name, value);
const living = d => d.enemies.filter(e => !e.isDead && !e.isHit).length;
const fmt = s => `median ${s.median.toFixed(2)} ms, p95 ${s.p95.toFixed(2)} ms, max ${s.max.toFixed(2)} ms (${s.frames} frames)`;

(async () => {
  downloadSizes();
  const { browser, url, close } = await open(root, '?debug');
  try {
    const page = await gamePage(browser, landscape, false);
    await page.goto(url);
    await loaded(page);
    let d = await until(page, 'the menu', d => d.ui.screen === 'menu' && d.ui.buttons.some(b => b.path === 'UI/MainMenu/StartButton'), 30);
    const finger = await Finger.on(page);
    await finger.down(await uiCentre(page, d, 'UI/MainMenu/StartButton'));
    await until(page, 'the run', d => d.ui.screen === 'run' && d.gameController.hasPlayer, 15);
    if (await set(page, 'player.immortal', '1') !== 0) throw new Error('the debug hooks do not answer');
    // The body held high over the middle: the crowd gathers below it instead of running into it.
    await finger.slide(await toPage(page, 0.5, 0.8));
    for (const crowd of crowds) {
      // Top the crowd up for a few seconds so it settles around the body, then measure.
      const fill = Date.now() + 8000;
      while (Date.now() < fill) {
        d = await dump(page);
        const n = crowd - living(d);
        if (n > 0) await page.evaluate(n => Module._bb_debug_crowd(n), Math.min(n, 4));
        await sleep(250);
      }
      await page.evaluate(() => Module._bb_debug_reset_frames());
      const rafDone = page.evaluate(s => new Promise(done => {
        const t = [];
        const tick = now => { t.push(now); if (now - t[0] < s * 1000) requestAnimationFrame(tick); else done(t); };
        requestAnimationFrame(tick);
      }), seconds);
      const counts = [];  // living enemies, sampled while measuring
      for (const end = Date.now() + seconds * 1000; Date.now() < end; await sleep(500)) counts.push(living(await dump(page)));
      const raf = await rafDone;
      d = await dump(page);
      const gaps = raf.slice(1).map((x, i) => x - raf[i]).sort((a, b) => a - b);
      const q = p => gaps[Math.min(gaps.length - 1, Math.floor(p * gaps.length))];
      console.log(`\ncrowd ${crowd}: ${Math.min(...counts)}..${Math.max(...counts)} living enemies while measured, ` +
                  `${d.physics.bodies} bodies (${d.physics.awake} awake), ${d.gameController.killSum} killed so far`);
      console.log(`  rAF interval (page): median ${q(0.5).toFixed(2)} ms, p95 ${q(0.95).toFixed(2)} ms, max ${gaps[gaps.length - 1].toFixed(2)} ms`);
      console.log(`  frame interval (game): ${fmt(d.page.frameIntervalMs)}`);
      console.log(`  frame work (game):     ${fmt(d.page.frameWorkMs)}; mean ${d.page.frameWorkMs.mean.toFixed(2)} ms`);
      if (process.env.BB_SHOT) await page.screenshot({ path: `${process.env.BB_SHOT}-${crowd}.png` });
    }
  } finally {
    await close();
  }
})().catch(e => { console.error(`frames: ${e.stack || e}`); process.exit(1); });
