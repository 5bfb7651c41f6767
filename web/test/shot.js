// Opens the built page in headless Chromium at a phone's landscape size and saves a screenshot
// once the game has drawn for a while. Usage: node shot.js OUT_DIR SHOT.png [SECONDS]
const path = require('path');
const { open, gamePage, loaded, sleep } = require('./browser');

(async () => {
  const shot = process.argv[3] || 'web-title.png';
  const seconds = Number(process.argv[4] || 6);
  const { browser, url, close } = await open(path.resolve(process.argv[2]));
  let failed = false;
  try {
    const page = await gamePage(browser);
    const t0 = Date.now();
    await page.goto(url);
    await loaded(page);
    console.log(`loaded in ${Date.now() - t0} ms`);
    await sleep(seconds * 1000);
    await page.screenshot({ path: shot });
    console.log(`wrote ${shot}`);
    failed = page.errors.length > 0;
    for (const e of page.errors) console.log('page error:', e);
  } finally {
    await close();
  }
  process.exit(failed ? 1 : 0);
})().catch(e => { console.error(e); process.exit(1); });
