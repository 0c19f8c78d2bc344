// Makes the README's pictures of the studio page: the sample VQ.EXE with
// SUNSET.RGB loaded and, as the preview, DOSBox-X's screenshot of the
// sample on a PC-98 (demo/shots/pc98-before.png, which demo/show takes),
// the top of the page at 1280x900, in English and in Japanese.
//   node web/tests/pictures.js BUILD-WEB-DIR NATIVE-BUILD-DIR OUT-DIR
// writes OUT-DIR/studio.png and OUT-DIR/studio.ja.png. Japanese text needs a
// Japanese font (fonts-ipafont-gothic, say) where Chromium finds it.
'use strict';

const fs = require('fs');
const path = require('path');
const { pathToFileURL } = require('url');
const { BROWSERS, executable, launch, newPage } = require('./browsers');

const [webBuild, nativeBuild, out] = process.argv.slice(2);
if (!webBuild || !nativeBuild || !out) {
  console.error('usage: node web/tests/pictures.js BUILD-WEB-DIR NATIVE-BUILD-DIR OUT-DIR');
  process.exit(2);
}
const pageFile = path.resolve(webBuild, 'rid.html');
const exe = path.resolve(nativeBuild, 'demo', 'VQ.EXE');
const palette = path.resolve(__dirname, '..', '..', 'demo', 'palettes', 'SUNSET.RGB');
const screenshot = path.resolve(__dirname, '..', '..', 'demo', 'shots', 'pc98-before.png');
const chromium = BROWSERS.find((b) => b.name === 'chromium');

async function picture(locale, file) {
  const browser = await launch(chromium, executable(chromium) || 'chromium', locale, ['--hide-scrollbars']);
  try {
    const page = await newPage(chromium, browser, browser, locale);
    await page.goto(pathToFileURL(pageFile).href);
    await page.waitForSelector('body[data-ready="true"]', { timeout: 15000 });
    await (await page.$('#target-file')).uploadFile(exe);
    await page.waitForSelector('#message[class="good"]:not([aria-busy])');
    await (await page.$('#palette-file')).uploadFile(palette);
    await page.waitForFunction(() => {
      const m = document.getElementById('message');
      return m.className === 'good' && !m.hasAttribute('aria-busy') && m.innerText.includes('SUNSET.RGB');
    });
    await (await page.$('#screenshot-file')).uploadFile(screenshot);
    await page.waitForFunction(() => {
      const m = document.getElementById('message');
      return m.className === 'good' && !m.hasAttribute('aria-busy') && m.innerText.includes('pc98-before.png');
    });
    // The preview is fitted to its room a frame or two after it shows; the
    // answer scrolled it into sight, and the picture is of the page's top.
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({ path: path.join(out, file) });
    console.log(`${path.join(out, file)}: ${fs.statSync(path.join(out, file)).size} bytes`);
  } finally {
    await browser.close();
  }
}

(async () => {
  fs.mkdirSync(out, { recursive: true });
  await picture('en-GB', 'studio.png');
  await picture('ja-JP', 'studio.ja.png');
})().catch((e) => {
  console.error(e && e.stack || e);
  process.exit(1);
});
