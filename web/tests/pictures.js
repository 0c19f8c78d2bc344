// Makes the README's pictures of the studio page: the sample VQ.EXE with
// SUNSET.RGB loaded, the top of the page at 1280x900, in English and in
// Japanese.
//   node web/tests/pictures.js BUILD-WEB-DIR NATIVE-BUILD-DIR OUT-DIR
// writes OUT-DIR/studio.png and OUT-DIR/studio.ja.png. Japanese text needs a
// Japanese font (fonts-ipafont-gothic, say) where Chromium finds it.
'use strict';

const fs = require('fs');
const path = require('path');
const { pathToFileURL } = require('url');
const puppeteer = require('puppeteer-core');

const [webBuild, nativeBuild, out] = process.argv.slice(2);
if (!webBuild || !nativeBuild || !out) {
  console.error('usage: node web/tests/pictures.js BUILD-WEB-DIR NATIVE-BUILD-DIR OUT-DIR');
  process.exit(2);
}
const pageFile = path.resolve(webBuild, 'rid.html');
const exe = path.resolve(nativeBuild, 'demo', 'VQ.EXE');
const palette = path.resolve(__dirname, '..', '..', 'demo', 'palettes', 'SUNSET.RGB');
// CHROMIUM, or the first chromium on the PATH.
const browser = process.env.CHROMIUM || (process.env.PATH || '').split(path.delimiter)
  .flatMap((d) => ['chromium', 'chromium-browser'].map((n) => path.join(d, n)))
  .find((f) => fs.existsSync(f)) || 'chromium';

async function picture(locale, file) {
  const chromium = await puppeteer.launch({
    browser: 'chrome',
    executablePath: browser,
    headless: true,
    defaultViewport: { width: 1280, height: 900 },
    args: ['--no-sandbox', '--disable-gpu', '--hide-scrollbars'],
  });
  try {
    const page = await chromium.newPage();
    // The page takes its language from navigator.language, which follows
    // the languages the browser asks for.
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setUserAgentOverride', { userAgent: await chromium.userAgent(), acceptLanguage: locale });
    await cdp.send('Emulation.setLocaleOverride', { locale });
    await page.goto(pathToFileURL(pageFile).href);
    await page.waitForSelector('body[data-ready="true"]', { timeout: 15000 });
    await (await page.$('#target-file')).uploadFile(exe);
    await page.waitForSelector('#message[class="good"]:not([aria-busy])');
    await (await page.$('#palette-file')).uploadFile(palette);
    await page.waitForFunction(() => {
      const m = document.getElementById('message');
      return m.className === 'good' && !m.hasAttribute('aria-busy') && m.innerText.includes('SUNSET.RGB');
    });
    // The preview is fitted to its room a frame or two after it shows.
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    await page.screenshot({ path: path.join(out, file) });
    console.log(`${path.join(out, file)}: ${fs.statSync(path.join(out, file)).size} bytes`);
  } finally {
    await chromium.close();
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
