// Usage: node real-file.js BUILD-WEB-DIR/rid.html NATIVE-BUILD-DIR
// The install written in place into a real file on a real disk: a copy of
// the sample VQ.EXE in a folder of its own, dropped on the page in a
// visible Chromium (on the X display given, Xvfb's in web/tests/run), the
// browser's own question answered with xdotool's keys. Saved, the file is
// what native rid makes of it; refused, it is untouched and the download
// is offered. Headless, Chromium cannot ask the question at all.
//
// A key goes only to the question known to be showing: the page has asked
// for the permission, not yet answered, and has lost the focus inside the
// browser's window, which holds the X focus; the question takes the focus
// as it opens (its Cancel focused).
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { pathToFileURL } = require('url');
const { execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');
const { BROWSERS, executable, tally, check, skip, countOffers } = require('./browsers');

const pageFile = path.resolve(process.argv[2] || 'build-web/rid.html');
const native = process.argv[3] ? path.resolve(process.argv[3]) : null;
const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8', timeout: 60000, stdio: ['ignore', 'pipe', 'pipe'] }).trim();

// What native rid makes of VQ.EXE with SEA.RGB, in a folder of its own.
function nativeSea(work) {
  const dir = fs.mkdtempSync(path.join(work, 'native-'));
  fs.copyFileSync(path.join(native, 'demo', 'VQ.EXE'), path.join(dir, 'VQ.EXE'));
  fs.copyFileSync(path.join(__dirname, '..', '..', 'demo', 'palettes', 'SEA.RGB'), path.join(dir, 'SEA.RGB'));
  execFileSync(path.join(native, 'rid'), ['SEA.RGB'], { cwd: dir, env: { ...process.env, LC_ALL: 'C' }, stdio: 'pipe' });
  return fs.readFileSync(path.join(dir, 'VQ.EXE'));
}

// The offsets at which `a` and `b`, of one size, differ.
const differing = (a, b) => [...a.keys()].filter((i) => a[i] !== b[i]);

// The page, opened afresh, with VQ.EXE dropped from `file` and SEA.RGB
// chosen as its colours; the page's permission questions are watched in
// `window.__asking` (asked, not answered) and `window.__answers`.
async function openDropped(page, file) {
  await page.goto(pathToFileURL(pageFile).href);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 15000 });
  await page.bringToFront();
  const cdp = await page.createCDPSession();
  const data = { items: [], files: [file], dragOperationsMask: 1 };
  for (const type of ['dragEnter', 'dragOver', 'drop']) await cdp.send('Input.dispatchDragEvent', { type, x: 400, y: 300, data });
  await cdp.detach();
  await page.waitForFunction(() => /^VQ\.EXE: [\d,]+ bytes/.test(document.getElementById('exe-slot').textContent) &&
    !document.getElementById('message').hasAttribute('aria-busy'), { timeout: 30000 });
  await page.select('#presets', 'SEA');
  await page.waitForFunction(() => /SEA\.RGB/.test(document.getElementById('message').innerText));
}

// The screen's top left corner, where the browser's question opens below
// its address bar, over a part of the page that an install leaves as it is:
// its pixels as the X server has them.
const corner = () => execFileSync('import', ['-window', 'root', '-crop', '640x360+0+0', 'rgb:-'],
  { timeout: 60000, maxBuffer: 1 << 24, stdio: ['ignore', 'pipe', 'pipe'] });
// Once the corner is other than `before` and stays so from one grab to the
// next: the question is drawn, its fading in over. (It takes the page's
// focus as it starts to fade in.)
async function painted(before) {
  let last = before;
  for (const end = Date.now() + 60000; ;) {
    const now = corner();
    if (!now.equals(before) && now.equals(last)) return;
    if (Date.now() > end) throw new Error('the browser\'s question never showed');
    last = now;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// Presses Install and answers the browser's question with `keys` once it
// is showing; gives the page's answer to its request.
async function installAnswering(page, window, keys) {
  await page.waitForFunction(() => document.hasFocus(), { timeout: 30000, polling: 100 });
  const before = corner();
  await page.click('#install');
  await page.waitForFunction(() => window.__asking && !document.hasFocus(), { timeout: 60000, polling: 100 })
;
  if (xdotool('getwindowfocus') !== window) throw new Error('the browser\'s window lost the X focus');
  await painted(before);
  xdotool('key', ...keys);
  await page.waitForFunction(() => !window.__asking, { timeout: 60000, polling: 100 });
  return page.evaluate(() => window.__answers[window.__answers.length - 1]);
}

async function drive(page, window, work) {
  await countOffers(page);
  await page.evaluateOnNewDocument(() => {
    window.__asking = false;
    window.__answers = [];
    const ask = FileSystemHandle.prototype.requestPermission;
    FileSystemHandle.prototype.requestPermission = function (...args) {
      window.__asking = true;
      const asked = ask.apply(this, args);
      const done = (answer) => { window.__asking = false; window.__answers.push(answer); };
      asked.then(done, (e) => done(String(e)));
      return asked;
    };
  });
  const sample = fs.readFileSync(path.join(native, 'demo', 'VQ.EXE'));
  const want = nativeSea(work);
  const block = differing(sample, want);
  const message = () => page.$eval('#message', (m) => m.innerText);
  const offers = () => page.evaluate(() => window.__offered.length);
  // A copy of the sample in a folder of its own, as a user's file is.
  const copy = () => {
    const file = path.join(fs.mkdtempSync(path.join(work, 'disk-')), 'VQ.EXE');
    fs.copyFileSync(path.join(native, 'demo', 'VQ.EXE'), file);
    return file;
  };

  // Refused with Cancel, the button the question starts on: the file stays
  // as it was and the download is offered.
  let file = copy();
  const then = fs.statSync(file).mtimeMs;
  await openDropped(page, file);
  let answer = await installAnswering(page, window, ['space']);
  await page.waitForFunction(() => !document.getElementById('message').hasAttribute('aria-busy') &&
    /could not be changed where it lies/.test(document.getElementById('message').innerText), { timeout: 30000 });
  let said = await message();
  check('with the browser\'s question cancelled the file on disk stays as it was, and the download is offered',
    answer !== 'granted' && fs.readFileSync(file).equals(sample) && fs.statSync(file).mtimeMs === then &&
    await offers() === 1, `${answer}: ${said}`);

  // Saved: the file on disk is what native rid makes, changed in its 48
  // bytes alone, and nothing is downloaded.
  file = copy();
  await openDropped(page, file);
  answer = await installAnswering(page, window, ['Tab', 'Return']);
  await page.waitForFunction(() => !document.getElementById('message').hasAttribute('aria-busy') &&
    /changed in place|could not be changed/.test(document.getElementById('message').innerText), { timeout: 30000 });
  said = await message();
  const now = fs.readFileSync(file);
  const changed = differing(sample, now);
  check('with the browser\'s question answered Save the file on disk is changed in place, as rid changes it',
    answer === 'granted' && now.equals(want) && block.length > 0 && block[block.length - 1] - block[0] < 48 &&
    changed.length === block.length && /^VQ\.EXE was changed in place/.test(said) && await offers() === 0,
    `${answer}, ${changed.length} bytes changed: ${said}`);
}

(async () => {
  const b = BROWSERS.find((x) => x.name === 'chromium');
  const program = executable(b);
  const lacking = !program ? 'no chromium' : !process.env.DISPLAY ? 'no X display (web/tests/run starts Xvfb)'
    : !native ? 'no NATIVE-BUILD-DIR given' : '';
  if (lacking) {
    if (process.env.CI === 'true') check('the real file\'s install can be tested', false, lacking);
    else skip('chromium: a real file written in place', lacking);
    process.exit(process.env.CI === 'true' ? 1 : 77);
  }
  tally.prefix = 'chromium on X: ';
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'rid-real-file-'));
  let browser = null;
  try {
    // A question ignores the keys of its first moments, lest a click meant
    // for the page answer it: here every key is sent once it is showing.
    browser = await puppeteer.launch({
      ...b.options('en-GB', ['--window-size=1280,900', '--lang=en-GB', '--disable-input-event-activation-protection']), executablePath: program, headless: false,
      defaultViewport: null,
    });
    const downloads = path.join(work, 'downloads');
    fs.mkdirSync(downloads);
    const cdp = await browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    const page = (await browser.pages())[0];
    await b.speak(browser, page, 'en-GB');
    await page.goto(pathToFileURL(pageFile).href);
    // The browser's X window, found by the page's title once it shows.
    const window = xdotool('search', '--sync', '--onlyvisible', '--name', '^rid palette studio').split('\n')[0];
    await drive(page, window, work);
  } catch (e) {
    check('the run finishes', false, e && e.stack || e);
  } finally {
    if (browser) await browser.close().catch(() => {});
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log(`${tally.passed} passed, ${tally.failed} failed`);
  process.exit(tally.failed ? 1 : 0);
})();
