// Drives rid.html in each browser of browsers.js for the palettes taken from
// pictures and swatch files, the core's SHA-256 of a file of several
// slices, and the bars of long work on large files, cancelled; test.js
// drives the rest.
//   node web/tests/features.js BUILD-WEB-DIR/rid.html
'use strict';

const fs = require('fs');
const path = require('path');
const crypto = require('crypto');
const { check, openPage, eachBrowser, axeFindings, axeEachWay, countOffers } = require('./browsers');
const { png, paletteBlock } = require('./images');

const page_file = path.resolve(process.argv[2] || 'build-web/rid.html');
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
const nearest = (v) => Math.floor((v + 8) / 17);

// ---- Fixtures ------------------------------------------------------------

// 16 colours in 0-255, off the levels' own values, so rounding shows.
const sixteen = [];
for (let k = 0; k < 16; k++) sixteen.push([(k * 17 + 7) & 0xff, 255 - k * 16, (k * 53) % 256]);
const levelsOf = (colours) => colours.map((c) => c.map(nearest));

// A palette site's strip of one pixel a colour, and its 8x grid of 4 x 4.
const strip = png({ width: 16, height: 1, pixels: [...Array(16).keys()], palette: sixteen, bits: 24 });
const gridPixels = [];
for (let y = 0; y < 32; y++) for (let x = 0; x < 32; x++) gridPixels.push(4 * Math.floor(y / 8) + Math.floor(x / 8));
const grid = png({ width: 32, height: 32, pixels: gridPixels, palette: sixteen, bits: 24 });

// A picture whose best 16 are known: 16 centres 4 levels apart, each with
// neighbours one level off in red and in blue, fewer of them: every
// cluster's mean is its centre, so the 16 chosen are the centres.
const centres = [];
for (let i = 0; i < 4; i++) for (let j = 0; j < 4; j++) centres.push([1 + 4 * i, 2 + 4 * j, 7 + (i + j) % 2]);
const clusterPalette = [];
const clusterPixels = [];
centres.forEach((c) => {
  const base = clusterPalette.length;
  const variants = [[0, 0, 0], [1, 0, 0], [-1, 0, 0], [0, 0, 1], [0, 0, -1]];
  variants.forEach((d) => clusterPalette.push(c.map((v, k) => (v + d[k]) * 17)));
  [6, 1, 1, 2, 2].forEach((n, v) => { for (let t = 0; t < n; t++) clusterPixels.push(base + v); });
});
const clusters = png({ width: clusterPixels.length, height: 1, pixels: clusterPixels, palette: clusterPalette, bits: 24 });
const light = (c) => 2 * c[0] + 4 * c[1] + c[2];
const centresSorted = centres.slice().sort((x, y) => light(x) - light(y) || x[0] - y[0] || x[1] - y[1] || x[2] - y[2]);

const few = png({ width: 4, height: 1, pixels: [0, 1, 2, 1], palette: [[0, 0, 0], [255, 0, 0], [0, 0, 255]], bits: 24 });

// The strip's colours as an Adobe Swatch Exchange file, in a group, and
// the same file with one entry in CMYK.
function ase(model) {
  const blocks = [];
  const block = (type, body) => {
    const head = Buffer.alloc(6);
    head.writeUInt16BE(type, 0);
    head.writeUInt32BE(body.length, 2);
    blocks.push(Buffer.concat([head, body]));
  };
  const named = (name) => {
    const n = Buffer.from(name + '\0', 'utf16le').swap16();
    const len = Buffer.alloc(2);
    len.writeUInt16BE(n.length / 2);
    return Buffer.concat([len, n]);
  };
  block(0xc001, named('Strip'));
  sixteen.forEach((c, k) => {
    const values = Buffer.alloc(14);
    c.forEach((v, i) => values.writeFloatBE(v / 255, 4 * i));
    block(1, Buffer.concat([named(`c${k}`), Buffer.from(k === 5 ? model : 'RGB ', 'latin1'), values]));
  });
  block(0xc002, Buffer.alloc(0));
  const head = Buffer.alloc(12);
  head.write('ASEF', 0, 'latin1');
  head.writeUInt16BE(1, 4);
  head.writeUInt32BE(blocks.length, 8);
  return Buffer.concat([head, ...blocks]);
}

// A VQ.EXE of three slices and a little, for its hash.
function largeExe() {
  const exe = Buffer.alloc((12 << 20) + 77);
  for (let i = 0; i < exe.length; i += 4096) exe.writeUInt32LE((i * 2654435761) >>> 0, i);
  exe.write('MZ', 0, 'latin1');
  exe.write('pal98 grb\0', exe.length - 100, 'latin1');
  return exe;
}

// A sparse VQ.EXE of `size` bytes, zeros but for its marker near its end,
// as a file `name` in a folder of its own under `work`.
function sparseExe(work, name, size) {
  const dir = fs.mkdtempSync(path.join(work, 'sparse-'));
  const file = path.join(dir, name);
  const fd = fs.openSync(file, 'w');
  fs.ftruncateSync(fd, size);
  fs.writeSync(fd, Buffer.from('MZ', 'latin1'), 0, 2, 0);
  const block = paletteBlock();
  fs.writeSync(fd, block, 0, 64, size - 1000);
  fs.closeSync(fd);
  return file;
}

// ---- The page ------------------------------------------------------------

async function drive(page, work, downloads) {
  await countOffers(page);
  await openPage(page, page_file);
  // Every bar of long work the page shows, counted as it appears.
  await page.evaluate(() => {
    window.__bars = 0;
    new MutationObserver((changes) => changes.forEach((c) => c.addedNodes.forEach((n) => {
      if (n.classList && n.classList.contains('task')) window.__bars++;
    }))).observe(document.getElementById('progress'), { childList: true });
  });
  let staged = 0;
  async function open(input, name, bytes) {
    const dir = path.join(work, String(staged++));
    fs.mkdirSync(dir);
    fs.writeFileSync(path.join(dir, name), bytes);
    await page.$eval('#message', (m) => { m.dataset.before = m.innerText; });
    await (await page.$(input)).uploadFile(path.join(dir, name));
    await page.waitForFunction(() => {
      const m = document.getElementById('message');
      return !m.hasAttribute('aria-busy') && m.innerText !== m.dataset.before;
    }, { timeout: 20000 });
    return page.$eval('#message', (m) => m.innerText);
  }
  const swatches = () => page.$$eval('#swatches [role="radio"] .label', (els) =>
    els.map((e) => e.textContent.trim().split(/\s+/).slice(1).map((v) => parseInt(v, 16))));

  let said = await open('#picture-file', 'STRIP.PNG', strip);
  check('a 16 x 1 strip gives its colours in order, levels rounded', same(await swatches(), levelsOf(sixteen)),
    JSON.stringify(await swatches()));
  check('and says they are the picture\'s own 16', /16 colours are loaded, in reading order/.test(said), said);
  await open('#picture-file', 'GRID.PNG', grid);
  check('an 8x grid of 4 x 4 gives its colours in reading order', same(await swatches(), levelsOf(sixteen)),
    JSON.stringify(await swatches()));
  said = await open('#picture-file', 'CLUSTERS.PNG', clusters);
  check('a picture of 16 clusters gives their centres, dark to light', same(await swatches(), centresSorted),
    JSON.stringify(await swatches()));
  check('and says the 16 were chosen from it', /chosen from this picture/.test(said), said);
  said = await open('#picture-file', 'FEW.PNG', few);
  check('a picture of 3 colours is refused, its count said', /only 3 colours/.test(said) &&
    same(await swatches(), centresSorted), said);

  await open('#palette-file', 'STRIP.ASE', ase('RGB '));
  check('a swatch file opens as rid-make reads it', same(await swatches(), levelsOf(sixteen)),
    JSON.stringify(await swatches()));
  said = await open('#palette-file', 'CMYK.ASE', ase('CMYK'));
  check('a swatch file with a CMYK colour is refused', /not RGB/.test(said), said);
  check('small files open without a bar', await page.evaluate(() => window.__bars) === 0,
    await page.evaluate(() => window.__bars));

  const exe = largeExe();
  await open('#target-file', 'BIG.EXE', exe);
  const digest = crypto.createHash('sha256').update(exe).digest('hex');
  const shown = await page.waitForFunction((d) => document.getElementById('exe-slot').textContent.includes(d),
    { timeout: 30000 }, digest).then(() => true, () => false);
  check('a file of several slices shows the SHA-256 node\'s crypto gives', shown,
    await page.$eval('#exe-slot', (e) => e.textContent));
  // Each hash has a reader of its own that the page makes: one made by the
  // hashing worker, Firefox now and then never starts; one kept for every
  // file, Chromium stops reading after some sixty.
  await page.evaluate(() => document.body.insertAdjacentHTML('beforeend', '<input type="file" id="to-hash" hidden>'));
  fs.writeFileSync(path.join(work, 'SMALL.BIN'), exe.subarray(0, 5000));
  await (await page.$('#to-hash')).uploadFile(path.join(work, 'SMALL.BIN'));
  const ended = await page.evaluate(async (count) => {
    const piece = document.getElementById('to-hash').files[0];
    for (let i = 0; i < count; i++) {
      const late = new Promise((done) => setTimeout(done, 10000, null));
      if (!(await Promise.race([studio.worker.ask('sha256', piece), late]))) return i;
    }
    return count;
  }, 200);
  await page.$eval('#to-hash', (e) => e.remove());
  check('200 hashes one after another all end', ended === 200, `hash ${ended + 1} never ended`);

  await axeEachWay(page, async (width, language, violations) => {
    check(`axe-core finds no violation with the new controls at ${width} px in ${language}`, violations.length === 0,
      violations.join(' | '));
    const size = `${exe.length.toLocaleString('en')} ${language === 'ja' ? 'バイト' : 'bytes'}`;
    check(`the size is grouped in ${language}: ${size}`, (await page.$eval('#exe-slot', (e) => e.textContent)).includes(size),
      await page.$eval('#exe-slot', (e) => e.textContent));
    if (width === 360) {
      const broken = await page.evaluate(brokenButtons);
      check(`at 360 px in ${language} no button's words break but at a space`, broken.length === 0, broken.join(' | '));
    }
  });
  await longWork(page, work, downloads, await page.$eval('#exe-slot', (e) => e.textContent));
}

// The buttons shown whose words break across lines anywhere but at a
// space (each character's line is the top of its box), or run past them.
function brokenButtons() {
  const broken = [];
  for (const b of document.querySelectorAll('button, label.file-button')) {
    if (!b.getClientRects().length) continue;
    const text = b.textContent.trim();
    if (b.scrollWidth > b.clientWidth + 1) broken.push(`"${text}" runs past its button`);
    let last = null;
    let spaced = false;
    const walker = document.createTreeWalker(b, NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      for (let i = 0; i < n.data.length; i++) {
        if (/\s/.test(n.data[i])) {
          spaced = true;
          continue;
        }
        const r = document.createRange();
        r.setStart(n, i);
        r.setEnd(n, i + 1);
        const box = r.getBoundingClientRect();
        if (!box.height) continue;
        if (last && box.top > last.top + last.height / 2 && !spaced)
          broken.push(`"${text}" between ${last.c} and ${n.data[i]}`);
        last = { c: n.data[i], top: box.top, height: box.height };
        spaced = false;
      }
    }
  }
  return broken;
}

// The bars of long work on large files: each with its total, in both
// languages, and each cancelled, leaving the page as it was. `slot` is the
// VQ.EXE open before. Each work is held by the page's seam (worker.js's
// hold) once it has read HELD bytes, so that its bar is there when Cancel
// is pressed however fast or busy the machine; let go after the press, it
// must stop at once, reading nothing more of the file but what it had in
// hand, where going on would read it all.
async function longWork(page, work, downloads, slot) {
  const HELD = 64 << 20;
  const task = (kind) => `#progress .task[data-kind="${kind}"]`;
  const bar = (kind) => page.$eval(task(kind), (t) => {
    const p = t.querySelector('progress');
    const label = document.getElementById(p.getAttribute('aria-labelledby'));
    return { label: label && label.textContent, max: p.max, value: p.value, text: p.getAttribute('aria-valuetext'),
      button: t.querySelector('button.cancel').textContent, said: document.getElementById('progress-said').textContent };
  });
  const message = () => page.$eval('#message', (m) => m.innerText);
  const exeSlot = () => page.$eval('#exe-slot', (e) => e.textContent);
  const colours = () => page.$$eval('#swatches .label', (els) => els.map((e) => e.textContent).join('|'));
  // The next `call` held, and the bytes read when it was.
  const hold = (call) => page.evaluate((call, at) => { window.__hold = studio.worker.hold(call, at); }, call, HELD);
  const held = () => page.evaluate(() => window.__hold.held);
  // Presses the bar's Cancel by the keyboard, lets the work go once the
  // bar has gone, and waits for the page's answer, `answered`: gives the
  // bytes read when it was held (`at`) and when it ended (`end`), and
  // whether it stopped at once: the bar gone, and not a slice (4 MiB) read
  // past the hold, where the rest of `total` was there to read.
  async function cancel(kind, total, answered) {
    const at = await held();
    // A change of language redraws the bars: their Cancel is sought anew.
    await page.focus(`${task(kind)} button`);
    await page.keyboard.press('Enter');
    await page.waitForFunction((selector) => !document.querySelector(selector), { timeout: 30000 }, task(kind));
    await page.evaluate(() => window.__hold.release());
    const end = await page.evaluate(() => window.__hold.end);
    await page.waitForFunction(answered, { timeout: 30000 });
    return { at, end, total, promptly: end - at < (4 << 20) && total - end > total / 2 };
  }

  // Opening 2 GiB: a bar with its total and the bytes read, axe-core
  // finding nothing to mend with it, and Cancel.
  const HUGE = 2 ** 31;
  const before = await colours();
  await hold('exe');
  await (await page.$('#target-file')).uploadFile(sparseExe(work, 'HUGE.EXE', HUGE));
  await page.waitForSelector(task('read'), { timeout: 30000 });
  const reached = await held();
  await page.waitForFunction((selector, at) => document.querySelector(selector).value === at, { timeout: 30000 },
    `${task('read')} progress`, reached);
  let b = await bar('read');
  check('opening a large VQ.EXE shows a bar of its bytes read, with their total, and says it has begun',
    b.label === 'Reading HUGE.EXE' && b.max === HUGE && b.value === reached && reached >= HELD &&
    b.text === `${reached.toLocaleString('en')} of 2,147,483,648 bytes` &&
    b.button === 'Cancel' && /^Reading HUGE.EXE, 2,147,483,648 bytes/.test(b.said), JSON.stringify({ b, reached }));
  const violations = await axeFindings(page);
  check('axe-core finds no violation with the bar shown', violations.length === 0, violations.join(' | '));
  let c = await cancel('read', HUGE, () => /cancelled/.test(document.getElementById('message').innerText) &&
    !document.getElementById('message').hasAttribute('aria-busy'));
  let said = await message();
  const focus = await page.evaluate(() => document.activeElement.id);
  check('Cancel stops the open at once: the page says so, and what was open stays', c.promptly &&
    /Opening HUGE.EXE was cancelled/.test(said) && await colours() === before && await exeSlot() === slot &&
    focus === 'target-file', JSON.stringify({ ...c, said, focus }));

  // Its SHA-256, cancelled: the slot says so.
  const LARGE = 2 ** 29;
  await hold('sha256');
  await (await page.$('#target-file')).uploadFile(sparseExe(work, 'LARGE.EXE', LARGE));
  await page.waitForSelector(task('hash'), { timeout: 120000 });
  c = await cancel('hash', LARGE, () => /cancelled/.test(document.getElementById('exe-slot').textContent));
  const hashed = await exeSlot();
  check('and its SHA-256 shows a bar, which Cancel stops at once: the slot says so', c.promptly &&
    /^LARGE.EXE: 536,870,912 bytes.*SHA-256 not worked out \(cancelled\)$/.test(hashed) &&
    /SHA-256 of LARGE.EXE was cancelled/.test(await page.$eval('#progress-said', (e) => e.textContent)),
    JSON.stringify({ ...c, hashed }));

  // Installing into it, in Japanese too, cancelled: nothing is offered,
  // counted as the page offers it and in the download folder.
  await (await page.$('#palette-file')).uploadFile(path.join(__dirname, '..', '..', 'demo', 'palettes', 'SUNSET.RGB'));
  await page.waitForFunction(() => /SUNSET.RGB/.test(document.getElementById('message').innerText));
  const offeredBefore = await page.evaluate(() => window.__offered.length);
  await hold('patch');
  await page.click('#install');
  await page.waitForSelector(task('install'), { timeout: 30000 });
  await held();
  b = await bar('install');
  await page.click('#language');
  const ja = await bar('install');
  await page.click('#language');
  check('installing shows a bar, in Japanese too', b.label === 'Installing the colours into LARGE.EXE' && b.max === LARGE &&
    ja.label === 'LARGE.EXE に色を書き込んでいます' && /^536,870,912 バイト中 [\d,]+ バイト$/.test(ja.text) &&
    ja.button === 'キャンセル', JSON.stringify({ b, ja }));
  c = await cancel('install', LARGE, () => /cancelled/.test(document.getElementById('message').innerText));
  said = await message();
  const offered = await page.evaluate((n) => window.__offered.slice(n), offeredBefore);
  const files = fs.readdirSync(downloads);
  check('cancelled, the install stops at once, nothing is offered for download and the page says so', c.promptly &&
    offered.length === 0 && files.length === 0 &&
    /Installing into LARGE.EXE was cancelled: nothing is offered/.test(said) && !(await page.$('#have-saved')) &&
    !/installed copy/.test(await exeSlot()), JSON.stringify({ ...c, offered, files, said }));

  // Another file opened while an install is at work stops it: nothing of
  // it is offered, and the page answers the file opened.
  await hold('patch');
  await page.click('#install');
  await page.waitForSelector(task('install'), { timeout: 30000 });
  const stoppedAt = await held();
  await (await page.$('#palette-file')).uploadFile(path.join(__dirname, '..', '..', 'demo', 'palettes', 'SEA.RGB'));
  await page.waitForFunction((selector) => !document.querySelector(selector), { timeout: 30000 }, task('install'));
  await page.evaluate(() => window.__hold.release());
  const stoppedEnd = await page.evaluate(() => window.__hold.end);
  await page.waitForFunction(() => /SEA.RGB/.test(document.getElementById('message').innerText) &&
    !document.getElementById('message').hasAttribute('aria-busy'), { timeout: 30000 });
  said = await message();
  const offeredThen = await page.evaluate((n) => window.__offered.slice(n), offeredBefore);
  check('another file opened during an install stops it: nothing of it is offered, the answer is the new file\'s',
    stoppedEnd - stoppedAt < (4 << 20) && offeredThen.length === 0 && fs.readdirSync(downloads).length === 0 &&
    !/cancelled|offered/.test(said) && !/installed copy/.test(await exeSlot()),
    JSON.stringify({ stoppedAt, stoppedEnd, offeredThen, said }));
}

eachBrowser(page_file, (page, b) => drive(page, b.work, b.downloads)).then((code) => process.exit(code));
