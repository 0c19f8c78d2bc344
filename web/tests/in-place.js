// Usage: node in-place.js BUILD-WEB-DIR/rid.html
// The install written where the file lies, in Chromium: the page served on
// http://localhost by the test itself, its picker answered with handles of
// the origin's private files, real handles whose writable streams are the
// browser's one way of writing a file in place. Each way it cannot write
// (permission refused, the file changed since it was opened, an error)
// leaves the file as it was and offers the download instead.
'use strict';

const fs = require('fs');
const path = require('path');
const crypto = require('crypto');
const { BROWSERS, executable, launch, newPage, tally, check, skip, countOffers } = require('./browsers');

const pageFile = path.resolve(process.argv[2] || 'build-web/rid.html');
const URL = 'http://localhost/rid.html';

// A VQ.EXE of 700 bytes: its palette block 16 bytes past the marker.
const AT = 301;
function makeExe(rgb) {
  const exe = Buffer.alloc(700, 0x90);
  exe.write('MZ', 0, 'latin1');
  exe.write('pal98 grb\0', AT, 'latin1');
  for (let k = 0; k < 16; k++) exe.set([rgb[3 * k + 1], rgb[3 * k], rgb[3 * k + 2]], AT + 16 + 3 * k);
  return exe;
}
const own = Buffer.from([...Array(48).keys()].map((i) => i % 16));
const sea = fs.readFileSync(path.join(__dirname, '..', '..', 'demo', 'palettes', 'SEA.RGB'));
const sha = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

async function drive(page) {
  const html = fs.readFileSync(pageFile);
  await page.setRequestInterception(true);
  page.on('request', (r) => (r.url() === URL ? r.respond({ status: 200, contentType: 'text/html', body: html })
    : r.abort()));
  await countOffers(page);
  // The picker answers with the private file named in `__pick`, its
  // permission and its stream as `__handleAs` says.
  await page.evaluateOnNewDocument(() => {
    window.showOpenFilePicker = async () => {
      const root = await navigator.storage.getDirectory();
      const handle = await root.getFileHandle(window.__pick);
      const as = window.__handleAs || {};
      if (as.refused) {
        handle.queryPermission = async () => 'prompt';
        handle.requestPermission = async () => 'denied';
      }
      if (as.failing) handle.createWritable = async () => { throw new DOMException('no room', 'QuotaExceededError'); };
      // A write that lands a byte late, as a faulty disk or browser might.
      if (as.shifted) {
        const create = handle.createWritable.bind(handle);
        handle.createWritable = async (o) => {
          const w = await create(o);
          const write = w.write.bind(w);
          w.write = (c) => write(c && c.type === 'write' ? { ...c, position: c.position + 1 } : c);
          return w;
        };
      }
      return [handle];
    };
  });
  await page.goto(URL);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 15000 });

  const put = (name, bytes) => page.evaluate(async (name, bytes) => {
    const root = await navigator.storage.getDirectory();
    const w = await (await root.getFileHandle(name, { create: true })).createWritable();
    await w.write(new Uint8Array(bytes));
    await w.close();
  }, name, [...bytes]);
  const read = (name) => page.evaluate(async (name) => {
    const root = await navigator.storage.getDirectory();
    return [...new Uint8Array(await (await (await root.getFileHandle(name)).getFile()).arrayBuffer())];
  }, name).then((b) => Buffer.from(b));
  const message = () => page.$eval('#message', (m) => m.innerText);
  const offers = () => page.evaluate(() => window.__offered.length);
  // Opens `name` by the page's own picker, with `as` for its handle, and
  // the sample SEA.RGB as the colours.
  async function open(name, as) {
    await page.evaluate((name, as) => { window.__pick = name; window.__handleAs = as; }, name, as);
    await page.$eval('#target-file', (i) => i.click());
    await page.waitForFunction((name) => new RegExp(`^${name}: \\d+ bytes`).test(document.getElementById('exe-slot').textContent) &&
      !document.getElementById('message').hasAttribute('aria-busy'), {}, name);
    await page.select('#presets', 'SEA');
    await page.waitForFunction(() => /SEA\.RGB/.test(document.getElementById('message').innerText));
  }
  const installed = () => page.waitForFunction(() => ['rewritten', ''].includes(document.getElementById('message').dataset.message || '') &&
    /in place|where it lies/.test(document.getElementById('message').innerText));

  // Written in place: the file holds the colours, nothing is downloaded,
  // and its new SHA-256 shows.
  await put('VQ.EXE', makeExe(own));
  await open('VQ.EXE', {});
  const before = await offers();
  await page.click('#install');
  await installed();
  const want = makeExe(sea);
  await page.waitForFunction((digest) => document.getElementById('exe-slot').textContent.includes(digest), { timeout: 30000 }, sha(want));
  let said = await message();
  check('Install writes VQ.EXE where it lies, read back and checked, saying so and naming it, its new SHA-256 shown',
    (await read('VQ.EXE')).equals(want) && await offers() === before && /^VQ\.EXE was changed in place/.test(said),
    said);
  // Installed again it changes nothing more: the file's own colours are
  // the ones open now.
  const unchanged = await page.$eval('#install', (b) => b.disabled || (b.click(), false));
  await page.waitForFunction(() => /would change nothing|nothing would change|already/i.test(document.getElementById('message').innerText) ||
    document.getElementById('message').className === 'bad');
  check('and the file written is the one open now, its colours VQ.EXE\'s own', unchanged === false &&
    (await read('VQ.EXE')).equals(want), await message());

  // Refused, changed since opened, or failing: the file stays as it was and
  // the download is offered, saying why.
  for (const [what, as, meanwhile] of [['permission refused', { refused: true }, null],
    ['the file changed since it was opened', {}, makeExe(Buffer.alloc(48, 3))],
    ['the write failing', { failing: true }, null]]) {
    await put('GAME.EXE', makeExe(own));
    await open('GAME.EXE', as);
    if (meanwhile) await put('GAME.EXE', meanwhile);
    const n = await offers();
    await page.click('#install');
    await page.waitForFunction(() => !document.getElementById('message').hasAttribute('aria-busy') &&
      /offered|changed since/.test(document.getElementById('message').innerText));
    said = await message();
    const now = await read('GAME.EXE');
    check(`with ${what} the file stays as it was and the page says so`, now.equals(meanwhile || makeExe(own)) &&
      !/changed in place/.test(said) && (meanwhile ? /has changed since it was opened/.test(said) :
      await offers() === n + 1 && /could not be changed where it lies/.test(said)), said);
  }

  // Put in place but not reading back as written: the page says so, never
  // that the file is as it was, and offers the download.
  await put('GAME.EXE', makeExe(own));
  await open('GAME.EXE', { shifted: true });
  const n = await offers();
  await page.click('#install');
  await page.waitForFunction(() => !document.getElementById('message').hasAttribute('aria-busy') &&
    /offered/.test(document.getElementById('message').innerText));
  said = await message();
  check('a write that does not read back is said so, the file named and the download offered',
    !(await read('GAME.EXE')).equals(makeExe(own)) && await offers() === n + 1 &&
    /GAME\.EXE was written where it lies, but it does not read back as written/.test(said) &&
    !/is as it was|changed in place/.test(said), said);
}

(async () => {
  const b = BROWSERS.find((x) => x.name === 'chromium');
  const program = executable(b);
  if (!program) {
    if (process.env.CI === 'true') check('chromium is there to test the in-place install in', false, 'no chromium');
    else skip(b.name, 'no chromium');
    process.exit(process.env.CI === 'true' ? 1 : 77);
  }
  tally.prefix = 'chromium: ';
  let browser = null;
  try {
    browser = await launch(b, program, 'en-GB');
    const context = await browser.createBrowserContext();
    await drive(await newPage(b, browser, context, 'en-GB'));
  } catch (e) {
    check('the run finishes', false, e && e.stack || e);
  } finally {
    if (browser) await browser.close().catch(() => {});
  }
  console.log(`${tally.passed} passed, ${tally.failed} failed`);
  process.exit(tally.failed ? 1 : 0);
})();
