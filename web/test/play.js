// Plays the browser build as a phone player would, in headless Chromium: a run started by a
// held touch on "Hold to play", an enemy smashed by sliding the finger through it, the pause
// that a hidden tab and an upright phone bring, the back key as the Escape key and as Android's
// history step, a quit, then a reload that must find the save. Exits non-zero, saying which
// step failed. Usage: node play.js BUILD_DIR [SHOT_DIR]
const path = require('path');
const { open, gamePage, loaded, dump, until, worldToPage, uiCentre, Finger, sleep, landscape,
        portrait } = require('./browser');

const kStart = 'UI/MainMenu/StartButton';
const kCircle = 'UI/PauseMenu/CircleButton';
const kQuit = 'UI/PauseMenu/Quit';
const kYes = 'UI/PauseMenu/AreYouSure/Yes';

let step = 'starting';
function says(text) { step = text; console.log(`- ${text}`); }

async function button(page, d, path) {
  const p = await uiCentre(page, d, path);
  if (!p) throw new Error(`${path} is not shown (screen ${d.ui.screen})`);
  return p;
}

async function tap(page, finger, path) {
  const d = await until(page, `${path} shown`, d => d.ui.buttons.some(b => b.path === path && b.interactable));
  await finger.down(await button(page, d, path));
  await sleep(80);
  await finger.up();
}

const windows = d => (d.ui.windows || []).map(w => (typeof w === 'object' ? w.type : w));

// Slides the held finger through the nearest enemy on foot until the run counts a kill.
async function smashOne(page, finger, seconds = 40) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const d = await dump(page);
    if (d.gameController.killSum >= 1) return d;
    if (Date.now() > end) throw new Error(`no kill in ${seconds} s of chasing (${d.enemies.length} enemies)`);
    const body = d.player && d.player.position ? d.player.position : [0, 20];
    const targets = d.enemies.filter(e => !e.isDead && !e.isHit && !e.isAmbient);
    if (targets.length === 0) { await sleep(200); continue; }
    targets.sort((a, b) => Math.hypot(a.position[0] - body[0], a.position[1] - body[1]) -
                           Math.hypot(b.position[0] - body[0], b.position[1] - body[1]));
    const [x, y] = targets[0].position;
    // Through it and a little beyond: the body hits what it moves into.
    const dir = Math.sign(x - body[0]) || 1;
    await finger.slide(await worldToPage(page, x + 25 * dir, y + 8), 14);
  }
}

(async () => {
  const root = path.resolve(process.argv[2] || 'build/web');
  const shots = process.argv[3] ? path.resolve(process.argv[3]) : null;
  const { browser, url, close } = await open(root);
  let failed = null;
  try {
    const page = await gamePage(browser, landscape, false);
    says(`loading ${url} at ${landscape.width}x${landscape.height}`);
    await page.goto(url);
    await loaded(page);
    let d = await until(page, 'the menu', d => d.ui.screen === 'menu' &&
                        d.ui.buttons.some(b => b.path === kStart), 30);
    if (d.gameController.savedRecord.gameNumber !== 0) throw new Error('a fresh profile has a save with runs in it');

    says('letterboxing: the picture keeps 2:1 inside the window at every size and pixel density');
    // Ends at a phone's density, where the run below is played: touch must land where it is drawn.
    for (const [w, h, dpr] of [[844, 390, 1], [1280, 500, 1], [700, 700, 1], [390, 844, 1], [844, 390, 3]]) {
      await page.setViewport({ ...landscape, width: w, height: h, deviceScaleFactor: dpr });
      const sw = w * dpr, sh = h * dpr;
      d = await until(page, `the window at ${w}x${h} (${dpr}x)`, d => d.page.screen[0] === sw && d.page.screen[1] === sh,
                      10, d => d.page.screen);
      const [l, b, fw, fh] = d.page.picture;
      const pw = fw * sw, ph = fh * sh;
      const centred = Math.abs(l * sw * 2 + pw - sw) <= 2 && Math.abs(b * sh * 2 + ph - sh) <= 2;
      const fills = Math.abs(pw - sw) <= 1 || Math.abs(ph - sh) <= 1;
      if (Math.abs(pw / ph - 2) > 0.01 || !centred || !fills)
        throw new Error(`at ${w}x${h} (${dpr}x) the picture is ${pw.toFixed(1)}x${ph.toFixed(1)} pixels at (${l}, ${b})`);
    }

    says('a held touch on "Hold to play" starts a run');
    d = await dump(page);
    if (d.ui.holdToPlay.text !== 'Hold to play') throw new Error(`the plate says "${d.ui.holdToPlay.text}"`);
    const finger = await Finger.on(page);
    await finger.down(await button(page, d, kStart));
    d = await until(page, 'the run', d => d.ui.screen === 'run' && d.gameController.hasPlayer, 15);

    says('the finger slides through an enemy and smashes it');
    d = await smashOne(page, finger);
    console.log(`  killed after ${d.gameController.runClock.toFixed(1)} s of run`);
    if (shots)  // one pixel per CSS pixel: the phone's size
      await page.screenshot({ path: path.join(shots, 'web-run-844x390.png'),
                              clip: { x: 0, y: 0, width: landscape.width, height: landscape.height, scale: 1 / 3 } });

    says('a hidden tab pauses the run');
    const other = await browser.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.visibilityState === 'hidden', { timeout: 5000 });
    await sleep(300);
    await page.bringToFront();
    await page.waitForFunction(() => document.visibilityState === 'visible', { timeout: 5000 });
    await other.close();
    d = await until(page, 'the pause after the tab came back', d => d.ui.screen === 'paused', 10);
    await finger.up();
    // Touching the circle resumes; the finger stays down and the body follows it again.
    d = await until(page, 'the resume circle', d => d.ui.buttons.some(b => b.path === kCircle && b.interactable));
    await finger.down(await button(page, d, kCircle));
    d = await until(page, 'the run resumed from the circle', d => d.ui.screen === 'run', 10);

    says('the phone turned upright shows the rotate hint and pauses the run');
    await page.setViewport(portrait);
    d = await until(page, 'the pause when upright', d => d.ui.screen === 'paused', 10);
    const hint = await page.evaluate(() => {
      const r = document.getElementById('rotate');
      const b = r.getBoundingClientRect();
      return { shown: getComputedStyle(r).display !== 'none', w: b.width, h: b.height, text: r.innerText };
    });
    if (!hint.shown || hint.w < portrait.width || hint.h < portrait.height || !/sideways/.test(hint.text))
      throw new Error(`the rotate hint: ${JSON.stringify(hint)}`);
    if (shots) await page.screenshot({ path: path.join(shots, 'web-portrait-390x844.png') });
    await finger.up();
    await page.setViewport(landscape);
    if (await page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display !== 'none'))
      throw new Error('the rotate hint stays on its side');

    says('the back key (Escape) closes the quit confirmation');
    await until(page, 'the window back on its side', d => d.page.screen[0] === landscape.width, 10, d => d.page.screen);
    await tap(page, finger, kQuit);
    d = await until(page, 'the quit confirmation', d => windows(d).includes('areYouSure'), 10, windows);
    await page.keyboard.press('Escape');
    d = await until(page, 'the confirmation closed by Escape', d => !windows(d).includes('areYouSure'), 10, windows);

    says("Android's back (a history step) closes it too");
    await tap(page, finger, kQuit);
    d = await until(page, 'the quit confirmation again', d => windows(d).includes('areYouSure'), 10, windows);
    await page.goBack({ timeout: 3000 }).catch(() => null);  // stays on the page: no navigation to wait for
    d = await until(page, 'the confirmation closed by the back step', d => !windows(d).includes('areYouSure'), 10, windows);
    if (!page.url().startsWith(url)) throw new Error(`the back step left the game for ${page.url()}`);

    says('quitting ends the run and the save is written to IndexedDB');
    await tap(page, finger, kQuit);
    await tap(page, finger, kYes);
    d = await until(page, 'the run in the save', d => d.gameController.savedRecord.gameNumber >= 1 &&
                    d.gameController.savedRecord.killSum >= 1, 30, d => d.gameController.savedRecord.gameNumber);
    d = await until(page, 'the save flushed to IndexedDB', d => !d.page.storage.busy &&
                    d.page.storage.stored === d.page.storage.asked, 20, d => d.page.storage);
    if (d.page.storage.failed) throw new Error(`${d.page.storage.failed} flushes failed`);
    const before = d.gameController.savedRecord;

    says('a reload finds the save, with IndexedDB slow to give it back');
    // The game must not read (and its launch must not overwrite) a save that is still on its way.
    await page.evaluateOnNewDocument(() => {
      let module;
      Object.defineProperty(window, 'Module', { configurable: true, get: () => module, set: m => {
        if (!module) {
          (m.preRun = m.preRun || []).push(() => {
            const sync = IDBFS.syncfs;
            IDBFS.syncfs = (mount, populate, done) =>
              setTimeout(() => sync.call(IDBFS, mount, populate, done), populate ? 3000 : 0);
          });
        }
        module = m;
      } });
    });
    await page.reload();
    await loaded(page);
    d = await until(page, 'the menu after the reload', d => d.ui.screen === 'menu', 30);
    const after = d.gameController.savedRecord;
    for (const k of ['gameNumber', 'killSum', 'stars', 'exp'])
      if (k in before && after[k] !== before[k]) throw new Error(`after the reload ${k} is ${after[k]}, was ${before[k]}`);
    console.log(`  the save: ${after.gameNumber} run(s), ${after.killSum} kill(s), ${after.stars} star(s)`);

    says('a broken save in IndexedDB: a log line, a fresh record, the bad file kept aside across a reload');
    const folder = d.page.storage.folder;
    const logged = [];
    page.on('console', m => logged.push(m.text()));
    await page.evaluate(async folder => {
      FS.writeFile(folder + '/data.fun', new Uint8Array([0x00, 0x01, 0x02, 0x7a, 0x7a]));
      await new Promise((ok, fail) => FS.syncfs(false, e => (e ? fail(e) : ok())));
    }, folder);
    await page.reload();
    await loaded(page);
    d = await until(page, 'the menu after the broken save', d => d.ui.screen === 'menu', 30);
    if (d.gameController.savedRecord.gameNumber !== 0) throw new Error('the broken save did not give a fresh record');
    if (!logged.some(t => /save file .*kept as data\.fun\.bad-/.test(t)))
      throw new Error(`no log line about the broken save (${logged.length} lines)`);
    await until(page, 'the move flushed', d => !d.page.storage.busy && d.page.storage.stored === d.page.storage.asked,
                20, d => d.page.storage);
    await page.reload();
    await loaded(page);
    const kept = await page.evaluate(folder => FS.readdir(folder).filter(f => f.startsWith('data.fun.bad-')), folder);
    if (kept.length !== 1) throw new Error(`after a second reload the folder keeps ${JSON.stringify(kept)}`);
    if (page.errors.length) throw new Error(`page errors: ${page.errors.join('; ')}`);
  } catch (e) {
    failed = e;
  } finally {
    await close();
  }
  if (failed) {
    console.error(`web test FAILED at "${step}": ${failed.message}`);
    process.exit(1);
  }
  console.log('web test passed');
})().catch(e => { console.error(`web test FAILED: ${e.stack || e}`); process.exit(1); });
