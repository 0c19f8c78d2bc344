// Drives rid.html from disk in headless Chromium and in headless Firefox as a
// user would, keyboard first, and checks what the user gets: the colours
// shown, the preview's pixels, the files downloaded and the messages. Given
// a native build (argument 2), the files are also checked against the
// native programs' own. Each browser of browsers.js is driven in turn: where
// one is not there, its part is skipped (under CI=true that is a failure).
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { tally, check, skip, openPage, eachBrowser, axeFindings, axeEachWay, countOffers } = require('./browsers');

const page_file = path.resolve(process.argv[2] || 'build-web/rid.html');
// The native build (rid, rid-save, demo/VQ.EXE), to compare the page with.
const native = process.argv[3] ? path.resolve(process.argv[3]) : null;
const repository = path.resolve(__dirname, '..', '..');

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// ---- Fixtures ------------------------------------------------------------

const MARKER = Buffer.from('pal98 grb\0', 'latin1');

// Colour k, red/green/blue levels: all different, one red past 0f.
const original = [];
for (let k = 0; k < 16; k++) original.push([k, 15 - k, (k * 7) % 16]);
original[3][0] = 0x1f;

// A VQ.EXE of arbitrary bytes, the block at an odd offset; the gap after the
// marker is not zero, so that a patch that touched it would show.
const AT = 301;
function makeExe(colours) {
  const exe = Buffer.alloc(700);
  for (let i = 0; i < exe.length; i++) exe[i] = (i * 37 + 11) & 0xff;
  exe.write('MZ', 0, 'latin1');
  MARKER.copy(exe, AT);
  for (let i = 0; i < 6; i++) exe[AT + 10 + i] = 0xa0 + i;
  colours.forEach(([r, g, b], k) => exe.set([g, r, b], AT + 16 + 3 * k));
  return exe;
}
const exe = makeExe(original);
const fileOrder = (colours) => Buffer.from(colours.flat());

// What a native program makes in a fresh folder holding copies of `files`
// (name to path): the bytes of `result` there afterwards.
function nativeMakes(program, args, files, result) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rid-studio-native-'));
  try {
    for (const [name, from] of Object.entries(files)) fs.copyFileSync(from, path.join(dir, name));
    execFileSync(path.join(native, program), args, { cwd: dir, env: { ...process.env, LC_ALL: 'C' }, stdio: 'pipe' });
    return fs.readFileSync(path.join(dir, result));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// An HDI floppy (2 cylinders, 1 head, 32 sectors of 256 bytes) whose FAT12
// volume of one-sector clusters holds `files`, each { folder, bytes,
// clusters }: in the root, or in a folder of the root given the cluster
// `folderCluster`. The rest of the disk is arbitrary bytes.
function hdiFloppy(files, folderCluster = 12) {
  const S = 256;
  const image = Buffer.alloc(32 + 64 * S);
  for (let i = 32; i < image.length; i++) image[i] = (i * 131 + 7) & 0x7f;
  [[8, 32], [0x10, S], [0x14, 32], [0x18, 1], [0x1c, 2]].forEach(([at, v]) => image.writeUInt32LE(v, at));
  const v = 32;
  image.fill(0, v, v + 0x40);
  image[v] = 0xeb;
  image.writeUInt16LE(S, v + 0x0b);
  image[v + 0x0d] = 1;
  image.writeUInt16LE(1, v + 0x0e);
  image[v + 0x10] = 2;
  image.writeUInt16LE(16, v + 0x11);
  image.writeUInt16LE(64, v + 0x13);
  image[v + 0x15] = 0xfe;
  image.writeUInt16LE(1, v + 0x16);
  const fatAt = v + S;
  const root = v + 3 * S;
  const clusterAt = (c) => root + 16 * 32 + (c - 2) * S;
  const fat = new Array(64).fill(0);
  fat[0] = 0xffe;
  fat[1] = 0xfff;
  image.fill(0, root, root + 16 * 32);
  const folders = {};
  const entry = (at, name, attributes, first, size) => {
    image.fill(0, at, at + 32);
    const [base, ext = ''] = name.split('.');
    image.write(base.padEnd(8) + ext.padEnd(3), at, 'latin1');
    image[at + 11] = attributes;
    image.writeUInt16LE(first, at + 26);
    image.writeUInt32LE(size, at + 28);
  };
  let rootUsed = 0;
  for (const f of files) {
    let at;
    if (f.folder) {
      if (!folders[f.folder]) {
        entry(root + 32 * rootUsed++, f.folder, 0x10, folderCluster, 0);
        fat[folderCluster] = 0xfff;
        image.fill(0, clusterAt(folderCluster), clusterAt(folderCluster) + S);
        folders[f.folder] = { at: clusterAt(folderCluster), used: 0 };
      }
      at = folders[f.folder].at + 32 * folders[f.folder].used++;
    } else {
      at = root + 32 * rootUsed++;
    }
    entry(at, 'VQ.EXE', 0x20, f.clusters[0], f.bytes.length);
    f.clusters.forEach((c, i) => {
      fat[c] = i + 1 < f.clusters.length ? f.clusters[i + 1] : 0xfff;
      f.bytes.copy(image, clusterAt(c), i * S, (i + 1) * S);
    });
  }
  for (const copy of [0, 1]) {
    fat.forEach((e, i) => {
      const at = fatAt + copy * S + Math.floor((i * 3) / 2);
      if (i & 1) {
        image[at] = (image[at] & 0x0f) | ((e & 0x0f) << 4);
        image[at + 1] = e >> 4;
      } else {
        image[at] = e & 0xff;
        image[at + 1] = (image[at + 1] & 0xf0) | (e >> 8);
      }
    });
  }
  return { image, clusterAt };
}

// The same disk as a D88 floppy: each sector behind a header of its own,
// each track's 32 sectors stored in an order of their own.
function d88Of(hdi) {
  const disk = hdi.subarray(32);
  const S = 256;
  const header = Buffer.alloc(0x2b0);
  const parts = [header];
  let at = header.length;
  for (let track = 0; track < 2; track++) {
    header.writeUInt32LE(at, 0x20 + 4 * track);
    for (let k = 0; k < 32; k++) {
      const r = ((k * 13) % 32) + 1;
      const head = Buffer.alloc(16);
      head[0] = track;
      head[2] = r;
      head[3] = 1;
      head.writeUInt16LE(32, 4);
      head.writeUInt16LE(S, 0x0e);
      parts.push(head, disk.subarray((track * 32 + r - 1) * S, (track * 32 + r) * S));
      at += 16 + S;
    }
  }
  header.writeUInt32LE(at, 0x1c);
  return Buffer.concat(parts);
}

// An IBM PC disk of `volume`: its boot record, one FAT12 partition from
// sector 1 holding the volume.
function bootRecordOf(volume) {
  const record = Buffer.alloc(512);
  record[0x1be + 4] = 0x01;
  record.writeUInt32LE(1, 0x1be + 8);
  record.writeUInt32LE(Math.ceil(volume.length / 512), 0x1be + 12);
  record[0x1fe] = 0x55;
  record[0x1ff] = 0xaa;
  return Buffer.concat([record, volume]);
}

// A VHD of `disk`: fixed, the disk and its footer; or dynamic, a footer, a
// header, the block table and blocks of 4 KiB stored last first, each its
// sector bitmap and then its data, and the footer again. Big-endian.
function vhdOf(disk, dynamic) {
  const sum = (b) => ~b.reduce((s, v) => s + v, 0) >>> 0;
  const footer = Buffer.alloc(512);
  footer.write('conectix', 0, 'latin1');
  footer.writeUInt32BE(2, 8);
  footer.writeUInt32BE(0x00010000, 0x0c);
  footer.writeBigUInt64BE(dynamic ? 512n : 0xffffffffffffffffn, 0x10);
  footer.write('rid ', 0x1c, 'latin1');
  footer.writeBigUInt64BE(BigInt(disk.length), 0x28);
  footer.writeBigUInt64BE(BigInt(disk.length), 0x30);
  footer.writeUInt16BE(Math.ceil(disk.length / (512 * 16 * 63)), 0x38);
  footer[0x3a] = 16;
  footer[0x3b] = 63;
  footer.writeUInt32BE(dynamic ? 3 : 2, 0x3c);
  footer.writeUInt32BE(sum(footer), 0x40);
  if (!dynamic) return Buffer.concat([disk, footer]);
  const block = 4096;
  const count = Math.ceil(disk.length / block);
  const header = Buffer.alloc(1024);
  header.write('cxsparse', 0, 'latin1');
  header.writeBigUInt64BE(0xffffffffffffffffn, 8);
  header.writeBigUInt64BE(1536n, 0x10);
  header.writeUInt32BE(0x00010000, 0x18);
  header.writeUInt32BE(count, 0x1c);
  header.writeUInt32BE(block, 0x20);
  header.writeUInt32BE(sum(header), 0x24);
  const table = Buffer.alloc(Math.ceil((count * 4) / 512) * 512, 0xff);
  const parts = [footer, header, table];
  let sector = (512 + 1024 + table.length) / 512;
  for (let b = count - 1; b >= 0; b--) {
    table.writeUInt32BE(sector, 4 * b);
    const bitmap = Buffer.alloc(512);
    bitmap.fill(0xff, 0, block / 512 / 8);
    const data = Buffer.alloc(block);
    disk.copy(data, 0, b * block, (b + 1) * block);
    parts.push(bitmap, data);
    sector += (512 + block) / 512;
  }
  parts.push(footer);
  return Buffer.concat(parts);
}

const shown = (v) => (v <= 15 ? v * 17 : 255);
// How emulators show a level: k*17, or as DOSBox-X shows a PC-98's.
const TABLES = {
  k17: Array.from({ length: 16 }, (_, k) => k * 17),
  dosbox_x: [0, 16, 32, 48, 69, 85, 101, 117, 138, 154, 170, 186, 207, 223, 239, 255],
};
const hex2 = (v) => v.toString(16).padStart(2, '0');

// ---- Driving ---------------------------------------------------------------

async function drive(page, browserName, work, downloads) {
  const network = [];
  const errors = [];
  // A message may hold the whole page's core as a data: URL.
  const short = (text) => (text.length > 300 ? text.slice(0, 300) + '…' : text);
  page.on('request', (r) => {
    if (!/^(file|data|blob):/.test(r.url())) network.push(r.url());
  });
  page.on('pageerror', (e) => errors.push(short(String(e))));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(short(`console: ${m.text()}`));
  });
  // Heard from before the page's first script on, as the console may not
  // carry every browser's report of a violation.
  await countOffers(page);
  await page.evaluateOnNewDocument(() => {
    // The chooser is driven as the file input's, as a browser without the
    // picker that writes in place gives it (in-place.js drives that one).
    window.showOpenFilePicker = undefined;
    window.__violations = [];
    document.addEventListener('securitypolicyviolation', (e) =>
      window.__violations.push(`${e.violatedDirective} ${e.blockedURI.slice(0, 60)}`));
  });

  await openPage(page, page_file);

  // Every word comes from the script's table, in both languages: the HTML
  // itself holds none.
  const html = fs.readFileSync(path.join(repository, 'web', 'studio.html'), 'utf8');
  const words = html.replace(/<!--[\s\S]*?-->|<style>[\s\S]*?<\/style>|<title>[\s\S]*?<\/title>|\{\{\{ SCRIPT \}\}\}/g, '')
    .replace(/<[^>]*>/g, ' ').trim();
  check('the page\'s HTML holds no words of its own', words === '', words.slice(0, 200));
  const csp = await page.$eval('meta[http-equiv="Content-Security-Policy"]', (m) => m.content).catch(() => null);
  check('the page carries its Content-Security-Policy',
    csp !== null && ["default-src 'none'", "connect-src 'none'", "'wasm-unsafe-eval'"].every((p) => csp.includes(p)), csp);

  const chord = async (modifier, key) => {
    await page.keyboard.down(modifier);
    await page.keyboard.press(key);
    await page.keyboard.up(modifier);
  };
  // A file chooser gives the page the file's name from its path: each file
  // goes in from a folder of its own.
  let staged = 0;
  function stage(name, bytes) {
    const dir = path.join(work, 'files', String(staged++));
    fs.mkdirSync(dir, { recursive: true });
    fs.writeFileSync(path.join(dir, name), bytes);
    return path.join(dir, name);
  }
  // Opens a file through the file chooser, reached by the keyboard. Headless
  // Chromium now and then drops a chooser asked for just after the last one
  // on the same input closed; a second press, as a person would give, opens
  // it.
  async function open(input, name, bytes) {
    const file = stage(name, bytes);
    await page.focus(input);
    let chooser = null;
    for (let tries = 0; !chooser && tries < 3; tries++) {
      [chooser] = await Promise.all([
        page.waitForFileChooser({ timeout: 3000 }).catch(() => null),
        page.keyboard.press(' '),
      ]);
    }
    if (!chooser) throw new Error(`no file chooser opens from ${input}`);
    // Heard after the page's own listener, which marks the message busy.
    await page.$eval(input, (el) => {
      window.__changed = new Promise((done) => el.addEventListener('change', done, { once: true }));
    });
    await chooser.accept([file]);
    await page.evaluate(() => window.__changed.then(() => true));
    await page.waitForSelector('#message:not([aria-busy])');
    return file;
  }
  // The message's text, led by the core's line where there is one, which
  // on the English page is folded away under the page's own words.
  const status = () => page.evaluate(() => {
    const m = document.getElementById('message');
    const core = m.querySelector('details .core');
    return { name: m.dataset.message || '', text: (core ? core.textContent + '\n' : '') + m.innerText, tone: m.className };
  });
  const swatches = () => page.$$eval('#swatches [role="radio"] .label', (els) => els.map((e) => e.textContent));
  const expectSwatches = (colours) => colours.map(([r, g, b], k) =>
    '0123456789ABCDEF'[k] + ' ' + [r, g, b].map((v) => hex2(v) + (v > 15 ? '!' : '')).join(' '));
  // The preview's pixel at (x, y).
  const pixel = (x, y) => page.evaluate((x, y) =>
    [...document.getElementById('screen').getContext('2d').getImageData(x, y, 1, 1).data].slice(0, 3), x, y);
  const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
  const offered = (button) => page.$eval(button, (b) => !b.disabled && b.offsetParent !== null);
  const installOffered = () => offered('#install');
  const partial = (f) => /\.(crdownload|part)$/.test(f);
  // The downloads the page has offered so far (countOffers).
  const offers = () => page.evaluate(() => window.__offered.length);
  // The one finished file in the download folder, taken out of it, once the
  // page has offered it: Firefox makes an empty file of the name before it
  // writes, so a file counts once it has all the bytes offered.
  async function downloaded(from) {
    const offer = await page.waitForFunction(() => window.__offered.length && window.__offered[window.__offered.length - 1],
      { timeout: 15000 }).then((h) => h.jsonValue(), () => null);
    for (let waited = 0; offer && waited < 15000; waited += 50) {
      const files = fs.readdirSync(downloads);
      if (files.length === 1 && !partial(files[0])) {
        const file = path.join(downloads, files[0]);
        if (fs.statSync(file).size === offer.size) {
          const bytes = fs.readFileSync(file);
          fs.rmSync(file);
          return { name: files[0], bytes };
        }
      }
      await sleep(50);
    }
    throw new Error(`no download from ${from} (offered: ${offer ? offer.name : 'nothing'}; in the folder: ` +
      `${fs.readdirSync(downloads).join(', ') || 'nothing'})`);
  }
  async function download(button) {
    const stray = fs.readdirSync(downloads);
    if (stray.length) throw new Error(`downloads nobody asked for: ${stray.join(', ')}`);
    await page.evaluate(() => { window.__offered.length = 0; });
    await page.focus(button);
    await page.keyboard.press('Enter');
    return downloaded(button);
  }
  // Whether `button` is disabled and, made pressable for the moment and
  // pressed, downloads nothing and says why (the message, emptied first,
  // shows a refusal). Out of sight it cannot take the focus, and is clicked
  // instead.
  async function refuses(button) {
    const before = await offers();
    const [disabled, focused] = await page.$eval(button, (b) => {
      const message = document.getElementById('message');
      message.replaceChildren();
      message.className = '';
      const was = b.disabled;
      b.disabled = false;
      b.focus();
      return [was, document.activeElement === b];
    });
    if (focused) await page.keyboard.press('Enter');
    else await page.$eval(button, (b) => b.click());
    await page.$eval(button, (b, was) => { b.disabled = was; }, disabled);
    await answered();
    const files = fs.readdirSync(downloads);
    files.forEach((f) => fs.rmSync(path.join(downloads, f), { force: true }));
    const s = await status();
    const offered = (await offers()) - before;
    return { ok: disabled && offered === 0 && files.length === 0 && s.tone === 'bad' && s.text.trim() !== '',
      detail: JSON.stringify({ disabled, offered, files, message: s.text }) };
  }
  // The downloads offered as `button`, pressed, is answered, the message
  // emptied first.
  async function offeredOnPress(button) {
    const before = await offers();
    await page.$eval('#message', (m) => m.replaceChildren());
    await page.focus(button);
    await page.keyboard.press('Enter');
    await answered();
    return (await offers()) - before;
  }
  // Until the message, emptied or changed, holds the page's answer.
  const answered = () => page.waitForFunction(() => {
    const m = document.getElementById('message');
    return !m.hasAttribute('aria-busy') && m.innerText.trim() !== '';
  }, { timeout: 15000 });

  // The page's meanings are kinds of the core's messages, in both
  // languages alike, and a meaning of several wordings has the same ones in
  // each.
  const meanings = await page.evaluate(() => {
    const kinds = [];
    for (let id = 0; studio.core.name(id) !== ''; id++) kinds.push(studio.core.name(id));
    const was = studio.words.lang;
    const of = (lang) => {
      studio.words.lang = lang;
      return Object.entries(studio.words.now().meanings).map(([k, m]) => k + (typeof m === 'string' ? '' : ':' + Object.keys(m)));
    };
    const got = { kinds, en: of('en'), ja: of('ja') };
    studio.words.lang = was;
    return got;
  });
  const unknown = meanings.en.filter((m) => !meanings.kinds.includes(m.split(':')[0]));
  check('each meaning the page gives is of a kind of the core\'s messages, the same in both languages',
    unknown.length === 0 && same(meanings.en, meanings.ja) &&
    ['partly_rewritten', 'image_read_only'].every((k) => meanings.en.includes(k)), JSON.stringify({ unknown, ...meanings }));

  // The core's words for a file the page could not hand it, as the
  // programs say them.
  const said = await page.evaluate(() => [studio.core.say('unreadable', '夕焼け.RGB'), studio.core.say('unreadable', null)]);
  check('the core words a file it was never given', same(said, ['夕焼け.RGB を読み込めません.\n', 'VQ.exe を読み込めません.\n']),
    JSON.stringify(said));

  // Before any file: nothing to edit in sight, nothing to download.
  const workspace = await page.$eval('#workspace', (w) => ({ display: getComputedStyle(w).display, height: w.offsetHeight }));
  check('before any file is open the workspace is out of sight', workspace.display === 'none' && workspace.height === 0,
    JSON.stringify(workspace));
  for (const button of ['#save-palette', '#save-original', '#install']) {
    const r = await refuses(button);
    check(`before any file is open ${button} is disabled and refuses, downloading nothing`, r.ok, r.detail);
  }

  // A VQ.EXE without the marker: the core's message, nothing to install.
  await open('#target-file', 'VQ.EXE', Buffer.alloc(500, 0x41));
  let s = await status();
  // The page's own words speak to a person without a command line.
  const jargon = /rid-show|\b0f\b|pal98/;
  const own = await page.$$eval('[data-text], [data-text-label]', (els) => els.map((e) => e.textContent + ' ' +
    (e.getAttribute('aria-label') || '')));
  const meaning = s.text.split('\n').slice(1).join(' ');
  check('the page\'s words use no command-line jargon', !own.some((t) => jargon.test(t)) && !jargon.test(meaning),
    JSON.stringify(own.filter((t) => jargon.test(t)).concat(jargon.test(meaning) ? [meaning] : [])));
  const answer = await page.$eval('#message', (m) => ({ first: m.firstElementChild.outerHTML.slice(0, 80),
    details: [...m.querySelectorAll('details')].map((d) => [d.open, d.querySelector('summary').textContent, d.querySelector('.core[lang="ja"]') !== null]) }));
  check('on the English page its own words answer, rid\'s Japanese line folded after them', !/lang="ja"/.test(answer.first) &&
    same(answer.details, [[false, 'What rid says', true]]), JSON.stringify(answer));
  check('a VQ.EXE without a block gives no_block, and no install', s.name === 'no_block' &&
    s.text.includes('VQ.exe にはパレットブロックがありません.') && !(await installOffered()), JSON.stringify(s));
  // In Japanese too the page's own words answer first, naming the file
  // opened, and nothing is said twice; an empty file is said to be empty.
  await page.click('#language');
  const shownAnswer = async () => page.$eval('#message', (m) => ({ first: m.firstElementChild.outerHTML.slice(0, 40),
    seen: m.innerText, tone: m.className }));
  await open('#target-file', 'SEA.RGB', Buffer.alloc(100, 1));
  const noBlock = await shownAnswer();
  await open('#palette-file', 'FEW.TXT', Buffer.from('#000\n'));
  const few = await shownAnswer();
  await open('#target-file', 'EMPTY.EXE', Buffer.alloc(0));
  const empty = await shownAnswer();
  await page.click('#language');
  check('in Japanese the page\'s words come first, naming the file opened, each thing said once',
    !/lang="ja"/.test(noBlock.first) && noBlock.seen.startsWith('SEA.RGB: ') && !noBlock.seen.includes('VQ.exe には') &&
    few.seen.startsWith('FEW.TXT: ') && (few.seen.match(/16 色に足りません/g) || []).length === 1, JSON.stringify({ noBlock, few }));
  check('an empty file opened as VQ.EXE is said to be empty', empty.tone === 'bad' &&
    empty.seen.startsWith('EMPTY.EXE は空 (0 バイト)'), JSON.stringify(empty));

  // VQ.EXE: its colours, in order, with values past 0f marked.
  await open('#target-file', 'VQ.EXE', exe);
  check('the 16 swatches show VQ.EXE\'s colours', same(await swatches(), expectSwatches(original)),
    JSON.stringify(await swatches()));
  const sha = (bytes) => require('crypto').createHash('sha256').update(bytes).digest('hex');
  const slot = (id) => page.$eval(id, (e) => (e.hidden ? '' : e.textContent));
  await page.waitForFunction((digest) => document.getElementById('exe-slot').textContent.includes(digest), {}, sha(exe));
  const exeSlot = await slot('#exe-slot');
  check('VQ.EXE\'s slot shows its name, size, palette block and SHA-256', exeSlot.includes('VQ.EXE') &&
    exeSlot.includes('700 bytes') && exeSlot.includes(`offset ${AT} (0x${AT.toString(16)})`) && exeSlot.includes(sha(exe)),
    exeSlot);
  const offeredFile = await download('#offer-original');
  check('the offer to keep ORIGINAL.RGB comes before any install, and keeps it', offeredFile.name === 'ORIGINAL.RGB' &&
    offeredFile.bytes.equals(fileOrder(original)), offeredFile.name);
  check('a value past 0f is marked', await page.$$eval('#swatches [role="radio"]:nth-child(4) .over', (e) => e.length) === 1);
  const bars = [];
  for (let k = 0; k < 16; k++) bars.push(await pixel(20 * k + 10, 120));
  check('the preview\'s bars have the colours as the program shows them',
    same(bars, original.map((c) => c.map(shown))), JSON.stringify(bars));
  check('the preview\'s top row is colour 0, its numbers colour 15',
    same(await pixel(1, 1), original[0].map(shown)) &&
    same(await pixel(20 * 1 + 6 + 3, 4), original[15].map(shown)));
  const listing = await page.$eval('#listing', (e) => e.value);
  check('the listing is rid-show\'s', listing === original.map((c) => c.map(hex2).join(' ') + '\n').join(''),
    JSON.stringify(listing));

  // Edit colour 5 with the keyboard alone: move along the swatches, raise
  // red by the slider's arrows, type blue into its field.
  await page.focus('#swatches [aria-checked="true"]');
  for (let i = 0; i < 5; i++) await page.keyboard.press('ArrowRight');
  const focused = () => page.evaluate(() => {
    const e = document.activeElement;
    return { index: e.dataset.index, left: e.offsetLeft, top: e.offsetTop };
  });
  const five = await focused();
  await page.keyboard.press('ArrowDown');
  const below = await focused();
  await page.keyboard.press('ArrowUp');
  check('arrows move the choice, down and up by a row', five.index === '5' && below.left === five.left &&
    below.top > five.top && (await focused()).index === '5', JSON.stringify([five, below]));
  await page.focus('#red-range');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowRight');
  await page.focus('#blue-number');
  await chord('Control', 'a');
  await page.keyboard.type('c');
  await page.keyboard.press('Tab');
  const edited = original.map((c) => c.slice());
  edited[5] = [7, 10, 12];
  check('the edit shows at once in swatch and preview',
    (await swatches())[5] === expectSwatches(edited)[5] && same(await pixel(110, 120), edited[5].map(shown)),
    (await swatches())[5]);
  // After an edit, at a desktop's size and a phone's, an Install is in the
  // window and not covered, wherever the editing was; axe-core finds
  // nothing to mend.
  const focusedBefore = await page.evaluate(() => document.activeElement.id);
  if (!await page.evaluate(() => typeof axe !== 'undefined')) {
    await page.evaluate(fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8'));
  }
  for (const [width, height] of [[1280, 800], [360, 740]]) {
    await page.setViewport({ width, height });
    const reach = [];
    for (const field of ['#blue-number', '#palette-name']) {
      await page.focus(field);
      reach.push(await page.evaluate((field) => {
        document.querySelector(field).scrollIntoView({ block: 'center' });
        return [...document.querySelectorAll('#install, #install-near')].filter((b) => {
          const r = b.getBoundingClientRect();
          const x = r.left + r.width / 2;
          const y = r.top + r.height / 2;
          return !b.disabled && r.width > 0 && y > 0 && y < innerHeight && x > 0 && x < innerWidth &&
            document.elementFromPoint(x, y) === b;
        }).map((b) => b.id).join() || `none from ${field}`;
      }, field));
    }
    const violations = await axeFindings(page);
    check(`after an edit at ${width}×${height} Install is within reach, axe-core finding nothing`,
      reach.every((r) => !r.startsWith('none')) && violations.length === 0, `${reach.join(' ')} ${violations.join(' | ')}`);
  }
  await page.setViewport({ width: 1280, height: 900 });
  await page.focus('#' + focusedBefore);

  // Typing "c" is one step, and so is the run of two arrow presses.
  const afterUndo = original.map((c) => c.slice());
  afterUndo[5] = [7, 10, 3];
  const steps = [];
  for (let i = 0; i < 2; i++) {
    await chord('Control', 'z');
    steps.push((await swatches())[5]);
  }
  for (let i = 0; i < 2; i++) await chord('Control', 'y');
  const redone = (await swatches())[5];
  check('undo and redo step through the edits, a run of arrow presses one step',
    same(steps, [afterUndo, original].map((c) => expectSwatches(c)[5])) &&
    redone === expectSwatches(edited)[5], `${steps.join(' / ')} / ${redone}`);
  // Leaving with edits not yet downloaded or installed is asked about first.
  const leaving = () => page.evaluate(() => {
    const e = new Event('beforeunload', { cancelable: true });
    window.dispatchEvent(e);
    return e.defaultPrevented;
  });
  const askedEdited = await leaving();
  // Compare: held, the preview shows VQ.EXE's own colours; let go, the edit.
  await page.focus('#compare');
  await page.keyboard.down(' ');
  const held = await pixel(110, 120);
  await page.keyboard.up(' ');
  const letGo = await pixel(110, 120);
  check('holding compare shows VQ.EXE\'s own colours, letting go the edited ones',
    same(held, original[5].map(shown)) && same(letGo, edited[5].map(shown)), JSON.stringify([held, letGo]));

  // Each colour as a code: #rgb levels, #rrggbb scaled as rid-make scales;
  // something else is marked and changes nothing.
  const codes = [];
  for (const text of ['#123', '#ffeedd', 'zz', '#7ac']) {
    await page.focus('#colour-5');
    await chord('Control', 'a');
    await page.keyboard.type(text);
    await page.keyboard.press('Tab');
    codes.push([(await swatches())[5], await page.$eval('#colour-5', (e) => e.value + ' ' + e.getAttribute('aria-invalid'))]);
  }
  check('a colour is typed as a code, #rgb or #rrggbb, and a wrong one marked', same(codes,
    [['5 01 02 03', '#123 null'], ['5 0f 0e 0d', '#fed null'], ['5 0f 0e 0d', 'zz true'], ['5 07 0a 0c', '#7ac null']]),
    JSON.stringify(codes));

  // A colour picked snaps to the nearest levels.
  await page.$eval('#picker', (e) => {
    e.value = '#7f0a3c';
    e.dispatchEvent(new Event('input', { bubbles: true }));
    e.dispatchEvent(new Event('change', { bubbles: true }));
  });
  const picked = (await swatches())[5];
  await chord('Control', 'z');
  check('a picked colour takes the nearest levels', picked === '5 07 01 04' && (await swatches())[5] === '5 07 0a 0c',
    picked);

  // A level is typed as the swatches show it, in hex.
  const typed = [];
  for (const text of ['f', '0x0a', '0c']) {
    await page.focus('#blue-number');
    await chord('Control', 'a');
    await page.keyboard.type(text);
    await page.keyboard.press('Tab');
    typed.push([(await swatches())[5], await page.$eval('#blue-number', (e) => e.value)]);
  }
  check('a level is typed in hex: f, 0x0a and 0c, and shown so', same(typed,
    [['5 07 0a 0f', 'f'], ['5 07 0a 0a', 'a'], ['5 07 0a 0c', 'c']]), JSON.stringify(typed));
  const editedFile = await download('#save-palette');
  // The page cannot know the browser saved it: asked about until the user
  // says so.
  const askedOffered = await leaving();
  await page.evaluate(() => document.getElementById('have-saved') && document.getElementById('have-saved').click());
  const askedSaved = await leaving();
  check('leaving with unsaved edits is asked about, after their download too, and not once the user has them',
    askedEdited && askedOffered && !askedSaved, JSON.stringify({ askedEdited, askedOffered, askedSaved }));
  check('the edited colours download as exactly the bytes set', editedFile.name === 'PALETTE.RGB' &&
    editedFile.bytes.equals(fileOrder(edited)), `${editedFile.name} ${editedFile.bytes.toString('hex')}`);

  // A list pasted on the page opens as a palette would; the name stays. The
  // paste is made by the test, whose data Firefox does not hand on.
  const pasted = original.map((c, k) => [k, k, 15 - k]);
  const carried = await page.evaluate((text) => {
    const dt = new DataTransfer();
    dt.setData('text/plain', text);
    let data = '';
    const hear = (e) => { data = e.clipboardData ? e.clipboardData.getData('text/plain') : ''; };
    document.addEventListener('paste', hear, { capture: true, once: true });
    document.body.dispatchEvent(new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true }));
    return data === text;
  }, pasted.map((c) => '#' + c.map((v) => v.toString(16)).join('')).join('\n'));
  if (carried) {
    check('a list pasted on the page opens as a palette', same(await swatches(), expectSwatches(pasted)),
      (await status()).text);
    await chord('Control', 'z');
  } else {
    skip('a list pasted on the page', 'a paste made by a script carries no data in this browser');
  }

  // The sample palettes are built in.
  const sunsetFile = fs.readFileSync(path.join(repository, 'demo', 'palettes', 'SUNSET.RGB'));
  const sunset = [];
  for (let k = 0; k < 48; k += 3) sunset.push([...sunsetFile.subarray(k, k + 3)]);
  await page.select('#presets', 'SUNSET');
  await page.waitForSelector('#message:not([aria-busy])');
  check('a sample palette chosen from the presets opens as its file would', same(await swatches(), expectSwatches(sunset)),
    (await status()).text);
  await chord('Control', 'z');

  // Palettes refused with the core's message, the colours left as they were.
  await open('#palette-file', 'SHORT.RGB', Buffer.alloc(47, 1));
  s = await status();
  check('a short .RGB is refused with the core\'s message', s.name === 'short_palette' &&
    s.text.includes('SHORT.RGB は 48 バイトに足りません.') && same(await swatches(), expectSwatches(edited)), s.text);
  await open('#palette-file', 'LIST.TXT', Buffer.from('#000000\nblue-ish\n'));
  s = await status();
  check('a list is refused naming its line', s.name === 'not_a_colour' && s.text.includes('LIST.TXT:2 は色として読めません.'), s.text);
  await open('#palette-file', 'MANY.TXT', Buffer.from('#000000\n'.repeat(17)));
  s = await status();
  check('a list of 17 colours is refused, naming no line it does not name', s.name === 'too_many_colours' &&
    s.text.includes('MANY.TXT の色が 16 色を超えています.') && !/line|行/.test(s.text.split('\n').slice(1).join(' ')), s.text);

  // A picture that is no palette's strip (a screenshot), a program, a disk
  // image, a zip, an empty file or other bytes than 48 opened as a palette
  // are refused, saying what each is; 48 bytes are a palette whatever they
  // are.
  const { png, bmp, gif } = require('./images');
  const shotPixels = new Uint8Array(64);
  shotPixels[1] = 1;
  const picture = png({ width: 8, height: 8, pixels: shotPixels, palette: [[1, 2, 3], [4, 5, 6]], bits: 24 });
  const zip = Buffer.concat([Buffer.from('PK\x03\x04', 'latin1'), Buffer.alloc(60, 9)]);
  const binary = Buffer.concat([Buffer.alloc(48, 2), Buffer.from('tail past 48 bytes')]);
  for (const [name, bytes, what] of [['SHOT.PNG', picture, 'a picture, not a palette'], ['GAME.EXE', exe, 'a program, not a palette'],
    ['DISK.HDI', hdiFloppy([]).image, 'a disk image, not a palette'],
    ['VHD.RGB', Buffer.concat([Buffer.alloc(1024, 7), Buffer.from('conectix'), Buffer.alloc(504)]), 'a disk image, not a palette'],
    ['VQ.zip', zip, 'a zip archive, not a palette'], ['EMPTY.RGB', Buffer.alloc(0), 'empty (0 bytes), not a palette'],
    ['LONG.RGB', binary, 'neither a palette file of 48 bytes nor a list of colours']]) {
    await open('#palette-file', name, bytes);
    s = await status();
    check(`${what.split(',')[0]} opened as a palette (${name}) is refused, saying so, the colours as they were`, s.tone === 'bad' &&
      s.text.includes(`${name} is ${what}`) && same(await swatches(), expectSwatches(edited)), s.text);
  }
  const headed = Buffer.concat([picture.subarray(0, 8), Buffer.alloc(40, 3)]);
  await open('#palette-file', 'ODD.RGB', headed);
  check('48 bytes that begin as a PNG are still a palette', same((await swatches())[0], '0 89! 50! 4e!'), (await status()).text);
  await chord('Control', 'z');

  // A .RGB, then a GIMP palette read by the core.
  const sea = [];
  for (let k = 0; k < 16; k++) sea.push([k >> 1, k, 15 - (k >> 2)]);
  const seaBytes = fileOrder(sea);
  await open('#palette-file', 'SEA.RGB', seaBytes);
  check('a .RGB is opened', same(await swatches(), expectSwatches(sea)));
  const gpl = 'GIMP Palette\nName: test\n#\n' + sea.map((c) => c.map((v) => String(v * 17).padStart(3)).join(' ') + '\tc').join('\n') + '\n';
  await open('#palette-file', 'SEA.gpl', Buffer.from(gpl));
  check('a GIMP palette is opened', same(await swatches(), expectSwatches(sea)), (await status()).text);
  // A palette site's picture of 16 colours, a strip or a grid of squares,
  // opened as a palette gives them as "Colours from a picture" does; one of
  // fewer says so.
  const seaShown = sea.map((c) => c.map((v) => v * 17));
  const strips = [
    ['SEA.PNG', png({ width: 16, height: 1, pixels: [...Array(16).keys()], palette: seaShown, bits: 4 })],
    ['SEA.BMP', bmp({ width: 1, height: 16, pixels: [...Array(16).keys()], palette: seaShown, bits: 8 })],
    ['SEA.GIF', gif({ width: 32, height: 32, palette: seaShown, bits: 4,
      pixels: Array.from({ length: 1024 }, (_, i) => 4 * ((i >> 8) & 3) + ((i & 31) >> 3)) })],
  ];
  for (const [name, bytes] of strips) {
    await open('#palette-file', 'LEVELS.HEX', Buffer.from('#000\n'.repeat(16)));
    await open('#palette-file', name, bytes);
    s = await status();
    check(`a strip or grid of 16 colours (${name}) opened as a palette gives its colours`,
      same(await swatches(), expectSwatches(sea)) && s.tone === 'good' && s.text.includes(name), s.text);
  }
  await open('#palette-file', 'FOUR.PNG', png({ width: 4, height: 1, pixels: [0, 1, 2, 3], palette: seaShown.slice(0, 4), bits: 4 }));
  s = await status();
  check('a strip of 4 colours opened as a palette says it has too few', s.tone === 'bad' && s.text.includes('FOUR.PNG has only 4'),
    s.text);
  // Told apart by content, not by name.
  await open('#palette-file', 'PAL.BIN', fileOrder(sea.map((c) => c.map((v) => 15 - v))));
  check('a 48-byte palette file is read as one whatever its name',
    same(await swatches(), expectSwatches(sea.map((c) => c.map((v) => 15 - v)))), (await status()).text);
  await open('#palette-file', 'LIST.RGB', Buffer.from(sea.map((c) => '#' + c.map((v) => hex2(v * 17)).join('')).join('\n') + '\n'));
  check('a list of colour codes is read as one whatever its name', same(await swatches(), expectSwatches(sea)),
    (await status()).text);
  await open('#palette-file', 'LEVELS.HEX', Buffer.from(sea.map((c) => '#' + c.map((v) => v.toString(16)).join('')).join('\r\n')));
  check('#rgb codes give each digit as a level', same(await swatches(), expectSwatches(sea)), (await status()).text);

  check('the palette\'s slot shows the last one\'s name and size', /^LEVELS\.HEX: \d+ bytes$/.test(await slot('#palette-slot')),
    await slot('#palette-slot'));
  // Install: the core's patch of VQ.EXE, under VQ.EXE's name.
  const installed = await download('#install');
  await page.waitForFunction((digest) => document.getElementById('exe-slot').textContent.includes(digest), {}, sha(installed.bytes));
  check('then the slot shows the installed copy\'s SHA-256', (await slot('#exe-slot')).includes(sha(installed.bytes)),
    await slot('#exe-slot'));
  const expected = makeExe(sea);
  s = await status();
  const installedNear = await download('#install-near');
  const nearAnswer = await page.evaluate(() => document.getElementById('message').closest('section').id);
  check('the Install beside the editor installs the same, answering beside it', installedNear.name === 'VQ.EXE' &&
    installedNear.bytes.equals(expected) && nearAnswer === 'install-bar', nearAnswer);
  await download('#install');
  // The answer shows beside the action, in sight, in the one live region.
  const near = await page.evaluate(() => {
    const m = document.getElementById('message').getBoundingClientRect();
    const b = document.getElementById('install').getBoundingClientRect();
    return { gap: m.top - b.bottom, inView: m.top >= 0 && m.bottom <= window.innerHeight + 1,
      regions: document.querySelectorAll('[role="status"]').length };
  });
  check('the install\'s answer shows just below its button, in sight', near.gap >= 0 && near.gap < 120 &&
    near.inView && near.regions === 1, JSON.stringify(near));
  check('installing downloads VQ.EXE patched as rid patches it, saying it is offered, never done', installed.name === 'VQ.EXE' &&
    installed.bytes.equals(expected) && s.name === 'rewritten' && s.text.includes('VQ.exe を書き換えました.') &&
    !s.text.includes('disk image') && /offered for download/.test(s.text) && !/Done/.test(s.text) &&
    (await page.$('#message #have-saved')) !== null,
    `${installed.name}, ${installed.bytes.length} bytes, ${s.text}`);

  // Keep: the palette as NAME.RGB, VQ.EXE's own as ORIGINAL.RGB.
  await page.focus('#palette-name');
  await chord('Control', 'a');
  await page.keyboard.type('blue sea');
  const saved = await download('#save-palette');
  check('the palette downloads as 48 bytes', saved.name === 'BLUESEA.RGB' && saved.bytes.equals(fileOrder(sea)),
    `${saved.name} ${saved.bytes.toString('hex')}`);
  // The colours as a GIMP palette, a JASC palette and a hex list: the page
  // reads each back into the same colours, and so does rid-make.
  for (const kind of ['gpl', 'pal', 'hex']) {
    const got = await download(`#export-${kind}`);
    const back = native ? nativeMakes('rid-make', [got.name, 'BACK.RGB'],
      { [got.name]: stage(got.name, got.bytes) }, 'BACK.RGB') : null;
    await open('#palette-file', got.name, got.bytes);
    check(`the ${kind} export reads back as the same colours` + (native ? ', in the page and in rid-make' : ''),
      got.name === `BLUESEA.${kind}` && same(await swatches(), expectSwatches(sea)) &&
      (!back || back.equals(fileOrder(sea))), `${got.name}: ${got.bytes.toString()}`);
  }

  // A name DOS cannot take is said to have changed; one it can, in another
  // case or with .rgb, is taken quietly.
  for (const [typed, want, renamed] of [['夕焼け', 'PALETTE.RGB', true], ['sunset.rgb', 'SUNSET.RGB', false],
    ['verylongname', 'VERYLONG.RGB', true]]) {
    await page.focus('#palette-name');
    await chord('Control', 'a');
    await page.keyboard.type(typed);
    const got = await download('#save-palette');
    const said = (await status()).text;
    check(`the palette name "${typed}" downloads as ${want}${renamed ? ', saying so' : ''}`, got.name === want &&
      said.includes(want) && said.includes(typed) === renamed, `${got.name}: ${said}`);
  }
  check('the palette chooser offers .hex lists', (await page.$eval('#palette-file', (e) => e.accept)).includes('.hex'));
  // VQ.EXE's chooser lists every kind of image the core reads by name.
  const kindsDef = fs.readFileSync(path.join(repository, 'src', 'image', 'image_kinds.def'), 'utf8');
  const extensions = [...kindsDef.matchAll(/^IMAGE_KIND\((.*)\)$/gm)].flatMap((m) => [...m[1].matchAll(/"([^"]*)"/g)].slice(2).map((e) => '.' + e[1]));
  const accepted = (await page.$eval('#target-file', (e) => e.accept)).toLowerCase().split(',');
  const unlisted = extensions.filter((e) => !accepted.includes(e));
  check('VQ.EXE\'s chooser lists every kind of image the core reads', extensions.length > 10 && unlisted.length === 0 &&
    accepted.includes('.exe'), unlisted.join(' '));
  const kept = await download('#save-original');
  check('VQ.EXE\'s colours download as ORIGINAL.RGB', kept.name === 'ORIGINAL.RGB' && kept.bytes.equals(fileOrder(original)));
  await page.focus('#revert');
  await page.keyboard.press('Enter');
  check('back to VQ.EXE\'s colours', same(await swatches(), expectSwatches(original)));

  // Installing the colours VQ.EXE holds already changes nothing, and says so.
  let newOffers = await offeredOnPress('#install');
  const unchanged = fs.readdirSync(downloads);
  unchanged.forEach((f) => fs.rmSync(path.join(downloads, f), { force: true }));
  s = await status();
  check('installing VQ.EXE\'s own colours downloads nothing and says nothing would change',
    newOffers === 0 && unchanged.length === 0 && s.tone === 'bad' && s.text.includes('VQ.EXE') && s.name !== 'rewritten',
    JSON.stringify({ newOffers, unchanged, text: s.text }));

  // A palette opened before VQ.EXE stays: VQ.EXE's own colours become the
  // original.
  await open('#palette-file', 'SEA.RGB', seaBytes);
  await open('#target-file', 'VQ.EXE', exe);
  check('opening VQ.EXE keeps the palette opened before it', same(await swatches(), expectSwatches(sea)),
    JSON.stringify(await swatches()));
  // Two quick presses of Install download it once.
  const stray = fs.readdirSync(downloads);
  if (stray.length) throw new Error(`downloads nobody asked for: ${stray.join(', ')}`);
  await page.evaluate(() => { window.__offered.length = 0; });
  await page.$eval('#install', (b) => {
    b.click();
    b.click();
  });
  const sure = await downloaded('#install');
  // The install's answer shows once the first press has ended; the second
  // was refused as it came.
  await page.waitForFunction(() => document.getElementById('message').dataset.message === 'rewritten', { timeout: 15000 });
  const twice = await page.evaluate(() => window.__offered.map((o) => o.name));
  const left = fs.readdirSync(downloads);
  left.forEach((f) => fs.rmSync(path.join(downloads, f), { force: true }));
  check('and installing then puts that palette in, two quick presses downloading it once', sure.bytes.equals(makeExe(sea)) &&
    twice.length === 1 && left.length === 0, `${(await status()).text} ${twice.join(', ')} ${left.join(', ')}`);
  await page.focus('#revert');
  await page.keyboard.press('Enter');
  check('and its own colours are the ones to go back to', same(await swatches(), expectSwatches(original)));

  // The other language, and back.
  await page.focus('#language');
  await page.keyboard.press('Enter');
  const ja = await page.evaluate(() => [document.documentElement.lang, document.getElementById('install').textContent,
    document.getElementById('edit-heading').textContent, document.getElementById('exe-slot').textContent]);
  check('in Japanese the installed copy\'s SHA-256 follows VQ.EXE\'s as a sentence of its own', /[0-9a-f]{64}。書き込んだコピー/.test(ja[3]) &&
    !/\. /.test(ja[3]), ja[3]);
  await page.keyboard.press('Enter');
  check('the words switch to Japanese', ja[0] === 'ja' && /書き込/.test(ja[1]), JSON.stringify(ja));
  check('the editor\'s heading reads as Japanese does: 色 k を編集', /^色 \S+ を編集/.test(ja[2].trim()), JSON.stringify(ja[2]));

  // The layout at both ends, looked at by a person from the screenshots.
  // A VGA palette, levels 0 to 63: loaded as it is, what it looks like said,
  // and the division offered.
  const vga = [];
  for (let k = 0; k < 16; k++) vga.push([4 * k + 3, 4 * k, 63 - 4 * k]);
  await open('#palette-file', 'VGA.RGB', fileOrder(vga));
  const offer = await status();
  check('a palette of VGA levels is loaded as it is, and said to be one', same(await swatches(), expectSwatches(vga)) &&
    offer.text.includes('VGA') && offer.text.includes('63'), offer.text);
  await page.focus('#divide-levels');
  await page.keyboard.press('Enter');
  check('and divided by 4 when asked', same(await swatches(), expectSwatches(vga.map((c) => c.map((v) => v >> 2)))),
    JSON.stringify(await swatches()));
  await chord('Control', 'z');
  await chord('Control', 'z');

  // On a phone the preview stays in sight while a colour is edited, scaled
  // by whole numbers.
  const phone = await onPhone(page, '#blue-range');
  check('on a phone the preview stays in sight beside the slider being moved, at a whole scale',
    phone.top >= 0 && phone.bottom <= phone.height && phone.slider >= phone.bottom && phone.end <= phone.height &&
    Number.isInteger(phone.scale) && phone.scale >= 1, JSON.stringify(phone));
  await chord('Control', 'z');
  await page.setViewport({ width: 1280, height: 900 });

  // Values past 0f, the widest labels, at both ends.
  await open('#palette-file', 'OVER.TXT', Buffer.from('ff ff ff\n'.repeat(16)));
  for (const width of [320, 1280]) {
    await page.setViewport({ width, height: 900 });
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const spilt = await page.$$eval('#swatches [role="radio"]', (els) => els.filter((e) =>
      [...e.querySelectorAll('*')].some((c) => c.getBoundingClientRect().right > e.getBoundingClientRect().right + 0.5)).length);
    check(`values past 0f stay inside their swatches at ${width} px`, spilt === 0, `${spilt} swatches spill`);
  }
  await chord('Control', 'z');
  for (const width of [320, 1280]) {
    await page.setViewport({ width, height: 900 });
    // The preview is fitted to its room when the room has been measured,
    // a frame or two after the window's size changes.
    await page.evaluate(() => new Promise((done) =>
      requestAnimationFrame(() => requestAnimationFrame(done))));
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    check(`nothing is wider than the window at ${width} px`, overflow <= 0, `${overflow} px too wide`);
    const shot = path.join(os.tmpdir(), `studio-${browserName}-${width}.png`);
    await page.screenshot({ path: shot, fullPage: true });
    console.log(`# ${browserName}: ${shot}`);
  }

  // A large VQ.EXE dropped and a small one dropped at once: the last wins,
  // though the large one's read ends later, and the message stays busy until
  // both have ended.
  const lastWins = await page.evaluate(async (small) => {
    const drop = (file) => {
      const dt = new DataTransfer();
      dt.items.add(file);
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
    };
    // A DOS program, as the page tells a dropped VQ.EXE.
    const large = new Uint8Array(64 * 1024 * 1024);
    large.set(new TextEncoder().encode('MZ'), 0);
    large.set(new TextEncoder().encode('pal98 grb\0'), large.length - 100);
    drop(new File([large], 'LARGE.EXE'));
    drop(new File([new Uint8Array(small)], 'SMALL.EXE'));
    const message = document.getElementById('message');
    const busy = message.hasAttribute('aria-busy');
    for (let waited = 0; message.hasAttribute('aria-busy') && waited < 30000; waited += 20)
      await new Promise((done) => setTimeout(done, 20));
    return { busy, text: message.innerText };
  }, [...makeExe(sea)]);
  check('of two VQ.EXE files dropped at once the last wins', same(await swatches(), expectSwatches(sea)) &&
    lastWins.busy && lastWins.text.includes('SMALL.EXE'), JSON.stringify(lastWins));
  await page.$eval('#revert', (b) => b.click());

  // Once a VQ.EXE with a block is open, a file that cannot be used leaves it
  // open as it was, and the message names that file.
  await open('#target-file', 'NOBLOCK.EXE', Buffer.alloc(500, 0x41));
  s = await status();
  check('a file without a block after VQ.EXE: no_block, naming the file', s.name === 'no_block' &&
    s.text.includes('NOBLOCK.EXE'), JSON.stringify(s));
  check('and VQ.EXE stays open: install and its colours still offered',
    (await installOffered()) && (await offered('#save-original')) && (await offered('#save-palette')));
  await open('#target-file', 'EMPTY.EXE', Buffer.alloc(0));
  check('an empty file likewise', (await status()).text.includes('EMPTY.EXE') && (await installOffered()));

  // The page reads files in slices of 4 MiB: a marker across a slice's edge
  // is found as rid finds it, before a second one past the edge, and the
  // install patches it alone.
  const SLICE = 4 << 20;
  const edge = Buffer.alloc(SLICE + 8192, 0x90);
  const edgeColours = original.map(([r, g, b]) => [b, r, g]);
  for (const [at, colours] of [[SLICE - 4, edgeColours], [SLICE + 2000, sea]]) {
    MARKER.copy(edge, at);
    Buffer.from(colours.map(([r, g, b]) => [g, r, b]).flat()).copy(edge, at + 16);
  }
  await open('#target-file', 'EDGE.EXE', edge);
  const edgeSlot = await slot('#exe-slot');
  check('a marker across a slice\'s edge is the one found', same(await swatches(), expectSwatches(edgeColours)) &&
    edgeSlot.includes(`offset ${SLICE - 4} `), edgeSlot);
  await open('#palette-file', 'SEA.RGB', seaBytes);
  const edgeInstalled = await download('#install');
  const edgeWanted = Buffer.from(edge);
  Buffer.from(sea.map(([r, g, b]) => [g, r, b]).flat()).copy(edgeWanted, SLICE - 4 + 16);
  check('and installing patches that block alone', edgeInstalled.bytes.equals(edgeWanted),
    `${edgeInstalled.bytes.length} bytes`);
  // VQ.EXE changed on disk since it was opened cannot be read again to
  // install into: the core says so of VQ.EXE, and nothing is downloaded.
  const gone = await open('#target-file', 'GONE.EXE', exe);
  fs.writeFileSync(gone, Buffer.alloc(10));
  newOffers = await offeredOnPress('#install');
  const goneFiles = fs.readdirSync(downloads);
  goneFiles.forEach((f) => fs.rmSync(path.join(downloads, f), { force: true }));
  s = await status();
  const again = await page.$eval('#message', (m) => {
    const b = m.querySelector('#open-again');
    return b ? b.textContent : null;
  });
  check('installing into a VQ.EXE changed since it was opened says so, offers to open it again, downloading nothing',
    newOffers === 0 && goneFiles.length === 0 && s.tone === 'bad' && s.text.includes('GONE.EXE has changed since it was opened') &&
    again === 'Open it again…', JSON.stringify({ goneFiles, text: s.text, again }));
  await open('#target-file', 'VQ.EXE', exe);
  await page.$eval('#revert', (b) => b.click());

  // A disk image opens as VQ.EXE does: the VQ.EXE inside it, read through
  // its clusters (here 2, 4, 3, its colours split between the first and
  // the second), and the install downloads the whole image under its own
  // name with those bytes changed alone, as rid-image changes it.
  const inner = Buffer.alloc(600);
  for (let i = 0; i < inner.length; i++) inner[i] = (i * 53 + 5) & 0x7f;
  MARKER.copy(inner, 230);
  Buffer.from(original.map(([r, g, b]) => [g, r, b]).flat()).copy(inner, 246);
  const split = hdiFloppy([{ folder: '', bytes: inner, clusters: [2, 4, 3] }]);
  await open('#target-file', 'SPLIT.HDI', split.image);
  s = await status();
  check('a disk image opens with the colours of the VQ.EXE inside it', same(await swatches(), expectSwatches(original)) &&
    s.text.includes('SPLIT.HDI::/VQ.EXE') && (await slot('#exe-slot')).includes('/VQ.EXE'), `${s.text} ${await slot('#exe-slot')}`);
  await open('#palette-file', 'SEA.RGB', seaBytes);
  const splitInstalled = await download('#install');
  const splitWanted = Buffer.from(split.image);
  const seaBlock = Buffer.from(sea.map(([r, g, b]) => [g, r, b]).flat());
  seaBlock.copy(splitWanted, split.clusterAt(2) + 246, 0, 10);
  seaBlock.copy(splitWanted, split.clusterAt(4), 10);
  s = await status();
  check('installing into it downloads the image with the 48 bytes where its clusters put them',
    splitInstalled.name === 'SPLIT.HDI' && splitInstalled.bytes.equals(splitWanted) && s.name === 'rewritten' &&
    s.text.includes('SPLIT.HDI::/VQ.EXE を書き換えました.') && /your disk image/i.test(s.text), `${splitInstalled.name} ${s.text}`);
  if (native) {
    const want = nativeMakes('rid-image', ['SPLIT.HDI', 'SEA.RGB'], { 'SPLIT.HDI': stage('SPLIT.HDI', split.image),
      'SEA.RGB': stage('SEA.RGB', seaBytes) }, 'SPLIT.HDI');
    check('the same as rid-image makes it', splitInstalled.bytes.equals(want));
  }

  // The same disk as a D88, its sectors out of order: the same colours,
  // and the install as rid-image makes it.
  const splitD88 = d88Of(split.image);
  await open('#target-file', 'SPLIT.D88', splitD88);
  await page.$eval('#revert', (b) => b.click());
  check('a D88 opens with the colours of the VQ.EXE on it', same(await swatches(), expectSwatches(original)),
    (await status()).text);
  await open('#palette-file', 'SEA.RGB', seaBytes);
  const d88Installed = await download('#install');
  const d88Changed = [...splitD88].filter((b, i) => b !== d88Installed.bytes[i]).length;
  check('installing into it changes 48 bytes at most, under its own name', d88Installed.name === 'SPLIT.D88' &&
    d88Installed.bytes.length === splitD88.length && d88Changed > 0 && d88Changed <= 48, `${d88Installed.name} ${d88Changed}`);
  if (native) {
    const want = nativeMakes('rid-image', ['SPLIT.D88', 'SEA.RGB'], { 'SPLIT.D88': stage('SPLIT.D88', splitD88),
      'SEA.RGB': stage('SEA.RGB', seaBytes) }, 'SPLIT.D88');
    check('the D88 installed is the same as rid-image makes it', d88Installed.bytes.equals(want));
  }

  // The same volume behind an IBM PC's boot record, in a fixed VHD and in a
  // dynamic one whose blocks lie last first: each opens with the colours of
  // its VQ.EXE, and installs as rid-image makes it.
  const pcDisk = bootRecordOf(split.image.subarray(32));
  for (const [name, bytes] of [['SPLIT.VHD', vhdOf(pcDisk, false)], ['SPARSE.VHD', vhdOf(pcDisk, true)]]) {
    await open('#target-file', name, bytes);
    await page.$eval('#revert', (b) => b.click());
    check(`${name} opens with the colours of the VQ.EXE on it`, same(await swatches(), expectSwatches(original)),
      (await status()).text);
    await open('#palette-file', 'SEA.RGB', seaBytes);
    const got = await download('#install');
    const changed = [...bytes].filter((b, i) => b !== got.bytes[i]).length;
    check(`installing into ${name} changes 48 bytes at most, under its own name`, got.name === name &&
      got.bytes.length === bytes.length && changed > 0 && changed <= 48, `${got.name} ${changed}`);
    if (native) {
      const want = nativeMakes('rid-image', [name, 'SEA.RGB'], { [name]: stage(name, bytes),
        'SEA.RGB': stage('SEA.RGB', seaBytes) }, name);
      check(`${name} installed is the same as rid-image makes it`, got.bytes.equals(want));
    }
  }

  // An image of several VQ.EXE offers a choice, each by its path; the one
  // chosen is opened and installed into.
  const other = makeExe(edgeColours).subarray(0, 400);
  const two = hdiFloppy([{ folder: '', bytes: inner, clusters: [2, 3, 4] }, { folder: 'GAME', bytes: other, clusters: [6, 7] }]);
  await open('#target-file', 'MYGAME01.HDI', two.image);
  s = await status();
  const choices = await page.$$eval('#exe-choice:not([hidden]) button', (bs) => bs.map((b) => b.textContent));
  const asked = await page.evaluate(() => [...document.querySelectorAll('#exe-slot:not([hidden]), #exe-choice p, #message')]
    .map((e) => e.innerText).join('\n'));
  check('an image of several VQ.EXE asks one neutral question and offers each by its path', s.tone === '' &&
    asked === 'MYGAME01.HDI holds more than one VQ.EXE: which one is yours?' && choices.length === 2 &&
    choices[0].includes('/VQ.EXE') && choices[1].includes('/GAME/VQ.EXE'), `${asked} ${s.tone} ${JSON.stringify(choices)}`);
  // Meanwhile the VQ.EXE open before is not the one Install would act on.
  const waitingInstall = await refuses('#install');
  check('while the choice waits Install waits, downloading nothing', waitingInstall.ok, waitingInstall.detail);
  await open('#target-file', 'MYGAME01.HDI', two.image);
  // On a phone, in either language, the choice asked for and the page's
  // name break no word across lines.
  for (const language of ['ja', 'en']) {
    await page.setViewport({ width: 360, height: 900 });
    if (await page.evaluate(() => document.documentElement.lang) !== language) {
      await page.focus('#language');
      await page.keyboard.press('Enter');
    }
    const broken = await page.evaluate(brokenWords, ['#message', 'h1']);
    check(`at 360 px in ${language} the choice asked for and the page's name break no word`, broken.length === 0,
      broken.join(' | '));
  }
  await page.setViewport({ width: 1280, height: 900 });
  await page.focus('#exe-choice button:nth-of-type(2)');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('exe-choice').hidden &&
    document.getElementById('exe-slot').textContent.includes('/GAME/VQ.EXE'));
  await page.waitForSelector('#message:not([aria-busy])');
  await page.$eval('#revert', (b) => b.click());
  check('the one chosen opens', same(await swatches(), expectSwatches(edgeColours)), (await status()).text);
  await open('#palette-file', 'ORIGINAL.RGB', fileOrder(original));
  const twoInstalled = await download('#install');
  const twoWanted = Buffer.from(two.image);
  Buffer.from(original.map(([r, g, b]) => [g, r, b]).flat()).copy(twoWanted, two.clusterAt(7) + AT + 16 - 256);
  check('and the install changes that one alone', twoInstalled.name === 'MYGAME01.HDI' && twoInstalled.bytes.equals(twoWanted),
    (await status()).text);
  // A disk image of a kind the core does not read, by its name or by its
  // signature, is refused as one, never patched as VQ.EXE itself: VQ.EXE
  // open before stays.
  for (const [name, bytes] of [['GAME.NFD', exe], ['GAME.BIN', Buffer.concat([Buffer.from('T98HDDIMAGE.R0\0'), exe])]]) {
    await open('#target-file', name, bytes);
    s = await status();
    check(`${name}, an image the page does not know, is refused as one`, s.name === 'unknown_image' &&
      s.text.includes(`${name} は対応しているディスクイメージではありません.`) &&
      (await slot('#exe-slot')).startsWith('MYGAME01.HDI'), s.text);
  }
  // An HDI cut short is said to be cut short.
  const cut = hdiFloppy([]).image.subarray(0, 8192);
  await open('#target-file', 'CUT.HDI', cut);
  s = await status();
  check('an HDI cut short is said to be cut short', s.name === 'image_cut_short' &&
    s.text.includes('CUT.HDI は途中で切れています.') && /cut short/.test(s.text), s.text);
  await open('#target-file', 'NONE.HDI', hdiFloppy([]).image);
  s = await status();
  check('an image without VQ.EXE says so, naming it', s.name === 'no_target' && s.text.includes('NONE.HDI'),
    s.text);

  // Dropped files are told by content, whatever their names: each VQ.EXE
  // or disk image opens as VQ.EXE does, before the palette dropped with it
  // (listed first), which then shows; a palette named as a program opens as
  // a palette.
  async function drop(files) {
    await page.evaluate((files) => {
      const dt = new DataTransfer();
      files.forEach(({ name, bytes }) => dt.items.add(new File([new Uint8Array(bytes)], name)));
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
    }, files.map(({ name, bytes }) => ({ name, bytes: [...bytes] })));
    await page.waitForSelector('#message:not([aria-busy])');
  }
  for (const [what, name, bytes, own, where] of [
    ['an HDI named GAME.BIN', 'GAME.BIN', split.image, original, 'GAME.BIN, a disk image of'],
    ['a D88 named DISK', 'DISK', splitD88, original, 'DISK, a disk image of'],
    ['a VQ.EXE named vq.dat', 'vq.dat', makeExe(edgeColours), edgeColours, 'vq.dat: 700 bytes'],
  ]) {
    await drop([{ name: 'SEA.RGB', bytes: seaBytes }, { name, bytes }]);
    const dropped = [await slot('#exe-slot'), await swatches()];
    await page.$eval('#revert', (b) => b.click());
    check(`${what}, dropped with a palette, opens as VQ.EXE, the palette's colours then shown`,
      dropped[0].startsWith(where) && same(dropped[1], expectSwatches(sea)) && same(await swatches(), expectSwatches(own)),
      `${dropped[0]} ${JSON.stringify(dropped[1])}`);
  }
  const reversed = sea.map((c) => c.map((v) => 15 - v));
  // A palette site's strip dropped with VQ.EXE is the palette; a screenshot
  // dropped with it stays the screenshot.
  await drop([{ name: 'SEA.PNG', bytes: strips[0][1] }, { name: 'VQ.EXE', bytes: makeExe(edgeColours) }]);
  s = await status();
  check('a strip of 16 colours dropped with VQ.EXE is its palette', (await slot('#exe-slot')).startsWith('VQ.EXE') &&
    same(await swatches(), expectSwatches(sea)) && s.text.includes('SEA.PNG') && s.tone === 'good', s.text);
  await drop([{ name: 'SHOT.PNG', bytes: picture }, { name: 'VQ.EXE', bytes: makeExe(edgeColours) }]);
  s = await status();
  check('a screenshot dropped with VQ.EXE stays a screenshot', s.text.includes('SHOT.PNG') &&
    !s.text.includes('not a palette') && !s.text.includes('colours are loaded'), s.text);

  // Firefox on Linux types a .RGB file image/x-rgb: dropped, it is still a
  // palette, and the answer shows in the section it was dropped on.
  await page.evaluate((bytes) => {
    const dt = new DataTransfer();
    dt.items.add(new File([new Uint8Array(bytes)], 'SUNSET.RGB', { type: 'image/x-rgb' }));
    document.getElementById('swatches').dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
  }, [...fileOrder(reversed)]);
  await page.waitForSelector('#message:not([aria-busy])');
  const droppedAt = await page.evaluate(() => {
    const m = document.getElementById('message');
    const r = m.getBoundingClientRect();
    return { section: m.closest('section').getAttribute('aria-labelledby'), inView: r.top >= 0 && r.bottom <= window.innerHeight + 1 };
  });
  check('a .RGB typed image/x-rgb, dropped, opens as a palette, answered in sight where it was dropped',
    same(await swatches(), expectSwatches(reversed)) && (await status()).text.includes('SUNSET.RGB: its colours are loaded') &&
    droppedAt.section === 'colours-heading' && droppedAt.inView, `${JSON.stringify(droppedAt)} ${(await status()).text}`);
  await chord('Control', 'z');
  // Two VQ.EXE dropped together: the last is used, and the answer says so.
  await drop([{ name: 'ONE.EXE', bytes: makeExe(original) }, { name: 'TWO.EXE', bytes: makeExe(edgeColours) }]);
  s = await status();
  check('of two VQ.EXE dropped together the answer names the one used', (await slot('#exe-slot')).startsWith('TWO.EXE') &&
    s.text.includes('only the last, TWO.EXE, is used'), s.text);
  await drop([{ name: 'vq.dat', bytes: makeExe(edgeColours) }]);
  await drop([{ name: 'PAL.EXE', bytes: fileOrder(reversed) }]);
  check('a palette named PAL.EXE, dropped, opens as a palette', same(await swatches(), expectSwatches(reversed)) &&
    (await slot('#exe-slot')).startsWith('vq.dat') && (await slot('#palette-slot')).startsWith('PAL.EXE'),
    (await status()).text);

  // axe-core finds nothing to mend, at both ends and in both languages.
  await axeEachWay(page, (width, language, violations) =>
    check(`axe-core finds no violation at ${width} px in ${language}`, violations.length === 0, violations.join(' | ')));
  await page.setViewport({ width: 1280, height: 900 });

  await compareWithNative(open, download, status);
  await measure(page, open);
  await screenshots(page, open, status, work, chord);

  // The language chosen is kept for the next visit, in this browser.
  await page.$eval('#language', (b) => b.click());
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]', { timeout: 15000 });
  const keptLanguage = await page.evaluate(() => document.documentElement.lang);
  await page.$eval('#language', (b) => b.click());
  check('the language chosen is kept on reload', keptLanguage === 'ja', keptLanguage);

  check('the page made no network request', network.length === 0, network.join(' '));
  const violations = await page.evaluate(() => window.__violations);
  check('the page broke its Content-Security-Policy nowhere', violations.length === 0, violations.join(' | '));
  check('the page raised no error and logged none', errors.length === 0, errors.join(' | '));
}

// The sample VQ.EXE with each sample palette: the page's files are the
// native programs' to the byte.
// The words, as Intl.Segmenter parts the page's language into them, that
// the elements `selectors` name break across lines (each character's line
// the top of its box).
function brokenWords(selectors) {
  const broken = [];
  const words = new Intl.Segmenter(document.documentElement.lang, { granularity: 'word' });
  for (const selector of selectors) {
    const walker = document.createTreeWalker(document.querySelector(selector), NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      for (const { segment, index } of words.segment(n.data)) {
        let top = null;
        for (let i = index; i < index + segment.length; i++) {
          const r = document.createRange();
          r.setStart(n, i);
          r.setEnd(n, i + 1);
          const box = r.getBoundingClientRect();
          if (!box.height) continue;
          if (top !== null && box.top > top + box.height / 2) {
            broken.push(`${selector}: "${segment}" in "${n.data}"`);
            break;
          }
          top = box.top;
        }
      }
    }
  }
  return broken;
}

async function compareWithNative(open, download, status) {
  if (!native) {
    skip('comparisons with the native programs', 'no NATIVE-BUILD-DIR given');
    return;
  }
  const sample = path.join(native, 'demo', 'VQ.EXE');
  const palettes = path.join(repository, 'demo', 'palettes');
  const names = fs.readdirSync(palettes).filter((n) => /\.rgb$/i.test(n)).sort();
  check('there are sample palettes and a sample VQ.EXE', names.length > 0 && fs.existsSync(sample), `${palettes}, ${sample}`);
  for (const name of names) {
    await open('#target-file', 'VQ.EXE', fs.readFileSync(sample));
    await open('#palette-file', name, fs.readFileSync(path.join(palettes, name)));
    const got = await download('#install');
    const want = nativeMakes('rid', [name], { 'VQ.EXE': sample, [name]: path.join(palettes, name) }, 'VQ.EXE');
    check(`install with ${name} gives the VQ.EXE rid makes`, got.name === 'VQ.EXE' && got.bytes.equals(want),
      `${got.bytes.length} bytes, ${(await status()).text}`);
  }
  const original = await download('#save-original');
  const want = nativeMakes('rid-save', ['ORIGINAL.RGB'], { 'VQ.EXE': sample }, 'ORIGINAL.RGB');
  check('save-original gives the ORIGINAL.RGB rid-save makes', original.name === 'ORIGINAL.RGB' &&
    original.bytes.equals(want), original.bytes.toString('hex'));
}

// A 300 KiB VQ.EXE opened, and key presses on a slider, each redrawing the
// preview. Each is timed in the page from the event on: the file to the
// first frame after its colours are in place; the key to the end of the
// page's handler, which redraws the preview, and to the next frame. The
// figures, the median of a few tries, are the benchmark's (bench/studio),
// written where RID_STUDIO_TIMES names a file; the test judges none.
async function measure(page, open) {
  const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  const big = require('crypto').randomBytes(300 * 1024);
  const colours = [];
  for (let k = 0; k < 16; k++) colours.push([(k + 3) % 16, k, 15 - k]);
  MARKER.copy(big, big.length - 200);
  Buffer.from(colours.map(([r, g, b]) => [g, r, b]).flat()).copy(big, big.length - 200 + 16);
  // Until the next frame after `event` on `selector` and the page's answer.
  const arm = (selector, event, answered) => page.evaluate((selector, event, answered) => {
    window.__timing = new Promise((done) => {
      const target = document.querySelector(selector);
      target.addEventListener(event, () => {
        const start = performance.now();
        const observer = new MutationObserver(() => {
          if (!document.querySelector(answered)) return;
          observer.disconnect();
          requestAnimationFrame(() => done(performance.now() - start));
        });
        observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
      }, { capture: true, once: true });
    });
  }, selector, event, answered);
  // The colours of the VQ.EXE open, so that each opened shows its own.
  await page.$eval('#revert', (b) => b.click());
  const opening = [];
  const firstSwatch = '0 ' + colours[0].map(hex2).join(' ');
  for (let i = 0; i < 5; i++) {
    await open('#target-file', 'VQ.EXE', Buffer.from('pal98 grb\0no'));  // something else shown first
    await arm('#target-file', 'change', '#message:not([aria-busy])');
    await open('#target-file', 'VQ.EXE', big);
    opening.push(await page.evaluate(() => window.__timing));
  }
  const first = await page.$eval('#swatches [role="radio"] .label', (e) => e.textContent);
  check('the 300 KiB VQ.EXE\'s colours are shown', first === firstSwatch, first);
  const keying = [];
  await page.focus('#red-range');
  for (let i = 0; i < 9; i++) {
    await page.evaluate(() => {
      // The middle of the chosen colour's bar.
      const x = 20 * Number(document.querySelector('#swatches [aria-checked="true"]').dataset.index) + 10;
      const bar = () => [...document.getElementById('screen').getContext('2d').getImageData(x, 120, 1, 1).data].join();
      const before = bar();
      // The page's handler changes the colour on the slider's input event;
      // a listener on the document hears that event after it.
      window.__timing = new Promise((done) => {
        let start;
        document.addEventListener('keydown', () => { start = performance.now(); }, { capture: true, once: true });
        document.addEventListener('input', () => {
          const handled = performance.now() - start;
          requestAnimationFrame(() => done({ handled, frame: performance.now() - start, redrawn: bar() !== before }));
        }, { once: true });
      });
    });
    await page.keyboard.press(i % 2 ? 'ArrowLeft' : 'ArrowRight');
    keying.push(await page.evaluate(() => window.__timing));
  }
  check('each key press redraws the preview', keying.every((t) => t.redrawn));
  if (process.env.RID_STUDIO_TIMES) {
    fs.appendFileSync(process.env.RID_STUDIO_TIMES,
      `${tally.prefix}open 300 KiB VQ.EXE to colours shown: ${median(opening).toFixed(1)} ms (aim < 50)\n` +
      `${tally.prefix}key to preview redrawn: ${median(keying.map((t) => t.handled)).toFixed(1)} ms (aim < 16)` +
      `; to the next frame: ${median(keying.map((t) => t.frame)).toFixed(1)} ms\n`);
  }
}

// On a phone's screen, `slider` raised by a key: where the preview and the
// slider are then, and the scale of the preview's screen.
async function onPhone(page, slider) {
  await page.setViewport({ width: 360, height: 740 });
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  await page.focus(slider);
  await page.keyboard.press('ArrowUp');
  return page.evaluate((slider) => {
    const c = document.getElementById('screen');
    const p = document.getElementById('preview-section').getBoundingClientRect();
    const s = document.querySelector(slider).getBoundingClientRect();
    return { top: p.top, bottom: p.bottom, slider: s.top, end: s.bottom, scale: c.clientWidth / c.width, height: window.innerHeight,
      fits: c.offsetWidth <= c.parentElement.clientWidth };
  }, slider);
}

// The user's own screen: screenshots of the program in VQ.EXE's colours, in
// each form the emulators save, shown in the colours being edited as the
// same emulator would show them; and, given DOSBox-X, its own screenshots
// of the sample before and after rid.
async function screenshots(page, open, status, work, chord) {
  const { png, bmp, renumbered } = require('./images');
  // Every pixel of the preview against `want`: the RGBA bytes given, or
  // the pixels of the picture given as the page decodes it. The number
  // that differ, or what is wrong with its size.
  const differs = (want) => page.evaluate(async (want) => {
    const c = document.getElementById('screen');
    let bytes;
    if (want.picture) {
      const picture = Uint8Array.from(atob(want.picture), (ch) => ch.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([picture]), { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const canvas = document.createElement('canvas');
      [canvas.width, canvas.height] = [bitmap.width, bitmap.height];
      canvas.getContext('2d').drawImage(bitmap, 0, 0);
      bytes = canvas.getContext('2d').getImageData(0, 0, bitmap.width, bitmap.height).data;
      want.width = bitmap.width;
      want.height = bitmap.height;
    } else {
      bytes = Uint8Array.from(atob(want.rgba), (ch) => ch.charCodeAt(0));
    }
    if (c.width !== want.width || c.height !== want.height) return `the preview is ${c.width}x${c.height}`;
    const got = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let n = 0;
    for (let i = 0; i < got.length; i += 4) {
      if (got[i] !== bytes[i] || got[i + 1] !== bytes[i + 1] || got[i + 2] !== bytes[i + 2]) n++;
    }
    return n;
  }, want);
  const holding = async (what) => {
    await page.focus('#compare');
    await page.keyboard.down(' ');
    const got = await what();
    await page.keyboard.up(' ');
    return got;
  };

  // A screen of every colour in blocks, and a band of a colour that is none
  // of them (the text layer's own) where the form can hold it.
  const width = 80;
  const height = 50;
  const FOREIGN = 16;
  function screen(colours, foreign) {
    const pixels = new Uint8Array(width * height);
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        pixels[y * width + x] = foreign && y < 6 && x > 30 ? FOREIGN : colours[(Math.floor(x / 5) + Math.floor(y / 10)) % colours.length];
      }
    }
    return pixels;
  }
  const drawn = (colours, table) => colours.map((c) => c.map((v) => TABLES[table][Math.min(v, 15)]));
  const foreignColour = [1, 2, 250];
  // The preview expected: the screen in `colours` under `table`.
  function expected(pixels, colours, table) {
    const palette = drawn(colours, table).concat([foreignColour]);
    const rgba = Buffer.alloc(width * height * 4);
    pixels.forEach((k, i) => rgba.set(palette[k].concat(255), 4 * i));
    return { rgba: rgba.toString('base64'), width, height };
  }
  const all = [...Array(16).keys()];
  const FORMS = [
    ['a truecolour PNG, as DOSBox-X takes one', 'dosbox_x', all, true, (p, pal) => png({ width, height, pixels: p, palette: pal, bits: 24 })],
    ['a truecolour PNG of levels k×17', 'k17', all, true, (p, pal) => png({ width, height, pixels: p, palette: pal, bits: 24 })],
    ['an 8-bit BMP numbered as Neko Project II numbers it', 'k17', all, true, (p, pal) => bmp({ width, height, ...renumbered(p, pal), bits: 8 })],
    ['a 4-bit BMP so numbered', 'k17', all, false, (p, pal) => bmp({ width, height, ...renumbered(p, pal), bits: 4 })],
    ['a 1-bit BMP so numbered', 'k17', [0, 12], false, (p, pal) => bmp({ width, height, ...renumbered(p, pal), bits: 1 })],
    ['a 4-bit PNG', 'dosbox_x', all, false, (p, pal) => png({ width, height, pixels: p, palette: pal.slice(0, 16), bits: 4 })],
    ['a 1-bit PNG', 'k17', [5, 9], false, (p, pal) => png({ width, height, ...renumbered(p, pal), bits: 1 })],
    ['DOSBox-X\'s raw screenshot, each pixel its colour\'s number', 'dosbox_x', all, false,
      (p, pal) => png({ width, height, pixels: p, palette: pal.slice(0, 16), bits: 8 })],
  ];
  const seaList = [];
  for (let k = 0; k < 16; k++) seaList.push([k >> 1, k, 15 - (k >> 2)]);
  await open('#target-file', 'VQ.EXE', exe);
  await open('#palette-file', 'SEA.RGB', fileOrder(seaList));
  let first = true;
  for (const [form, table, colours, foreign, encode] of FORMS) {
    const pixels = screen(colours, foreign);
    const picture = encode(pixels, drawn(original, table).concat([foreignColour]));
    await open('#screenshot-file', /BMP/.test(form) ? 'SHOT.BMP' : 'SHOT.PNG', picture);
    const got = await differs(expected(pixels, seaList, table));
    const said = (await status()).text;
    check(`${form} shows in the colours being edited, as that emulator shows them`, got === 0, `${got} pixels differ; ${said}`);
    if (first) {
      const own = await holding(() => differs(expected(pixels, original, table)));
      check('holding compare shows the screenshot as it was taken', own === 0, `${own} pixels differ`);
      first = false;
    }
  }

  // A screenshot scaled with smoothing (here one row in six blended) is
  // taken, saying how much of it matched and that it looks scaled.
  const blended = screen(all, false).map((v, i) => (Math.floor(i / width) % 6 === 5 ? 16 : v));
  await open('#screenshot-file', 'SMOOTH.PNG', png({ width, height, pixels: blended, palette: drawn(original, 'k17').concat([[9, 99, 199]]), bits: 24 }));
  let s = await status();
  check('a smoothed screenshot is taken, saying how much matched and that it looks scaled or filtered',
    (await page.$eval('#screen-slot', (e) => e.textContent)).startsWith('SMOOTH.PNG') && /\b8[0-9]% of its pixels/.test(s.text) &&
    /scaled or filtered/.test(s.text), s.text);
  // Dropped with no type, a PNG is a picture by its signature; the
  // chooser offers GIF, which Neko Project II saves too.
  await page.evaluate((bytes) => {
    const dt = new DataTransfer();
    dt.items.add(new File([new Uint8Array(bytes)], 'SHOT.DAT'));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
  }, [...png({ width, height, pixels: screen(all, false), palette: drawn(original, 'k17'), bits: 24 })]);
  await page.waitForSelector('#message:not([aria-busy])');
  check('a PNG dropped without a type opens as the screenshot', (await page.$eval('#screen-slot', (e) => e.textContent)).startsWith('SHOT.DAT') &&
    /\b100% of its pixels/.test((await status()).text) && !/scaled/.test((await status()).text), (await status()).text);
  const accepts = await page.$eval('#screenshot-file', (e) => e.accept);
  check('the screenshot chooser offers GIF', /image\/gif/.test(accepts) && /\.gif/.test(accepts), accepts);

  // Refused: a picture mostly of other colours, with the reason, the
  // preview left as it was.
  const before = await page.evaluate(() => document.getElementById('screen').toDataURL());
  await open('#screenshot-file', 'PHOTO.PNG', png({ width, height, pixels: new Uint8Array(width * height), palette: [foreignColour], bits: 24 }));
  s = await status();
  check('a picture of none of VQ.EXE\'s colours is refused, saying why, the preview as it was',
    s.tone === 'bad' && s.text.includes('PHOTO.PNG') && /%/.test(s.text) &&
    before === await page.evaluate(() => document.getElementById('screen').toDataURL()), s.text);

  // Two equal colours in VQ.EXE cannot be told apart in its screenshot.
  const twins = original.map((c) => c.slice());
  twins[7] = twins[3];
  await open('#target-file', 'TWINS.EXE', makeExe(twins));
  await open('#screenshot-file', 'TWINS.PNG', png({ width, height, pixels: screen(all, false), palette: drawn(twins, 'k17'), bits: 24 }));
  s = await status();
  check('a screenshot of a VQ.EXE with two equal colours says which cannot be told apart',
    /\b3\b.*\b7\b/.test(s.text), s.text);

  // axe-core, with a screen of a PC-98's size as the preview, at both ends.
  await open('#screenshot-file', 'WIDE.PNG', png({ width: 640, height: 400, pixels: new Uint8Array(640 * 400),
    palette: drawn(twins, 'dosbox_x'), bits: 24 }));
  for (const width of [360, 1280]) {
    await page.setViewport({ width, height: 900 });
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const violations = await axeFindings(page);
    check(`axe-core finds no violation with a screenshot as the preview at ${width} px`, violations.length === 0,
      violations.join(' | '));
  }
  // On a phone, with a screen wider than it, the slider being moved shows
  // below the preview, which is shrunk to its room, whole; 1:1 when asked,
  // scrolled within it.
  const phone = await onPhone(page, '#green-range');
  check('on a phone the slider moved shows below a wide screenshot\'s preview, fitted to its room',
    phone.slider >= phone.bottom && phone.end <= phone.height && phone.scale < 1 && phone.fits, JSON.stringify(phone));
  await page.evaluate(() => document.getElementById('actual-size') && document.getElementById('actual-size').click());
  const actual = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const b = document.getElementById('actual-size');
    return { scale: c.clientWidth / c.width, pressed: b && b.getAttribute('aria-pressed') };
  });
  await page.evaluate(() => document.getElementById('actual-size') && document.getElementById('actual-size').click());
  check('and seen 1:1 when asked', actual.scale === 1 && actual.pressed === 'true', JSON.stringify(actual));
  await chord('Control', 'z');
  await page.setViewport({ width: 1280, height: 900 });

  // DOSBox-X's own pictures of the sample before and after rid SUNSET.RGB.
  const dosboxX = process.env.RID_DOSBOX_X;
  if (!native || !dosboxX) {
    const why = native ? 'no DOSBox-X (RID_DOSBOX_X)' : 'no NATIVE-BUILD-DIR given';
    if (process.env.CI === 'true') check('DOSBox-X is there for the screenshots of the sample', false, why);
    else skip('DOSBox-X\'s screenshots of the sample', why);
    return;
  }
  const shots = path.join(work, 'pc98-shots');
  execFileSync(path.join(repository, 'demo', 'show'), ['--build', native, '--shots', shots],
    { env: { ...process.env, RID_DOSBOX_X: dosboxX }, stdio: 'pipe' });
  const sunset = path.join(repository, 'demo', 'palettes', 'SUNSET.RGB');
  await open('#target-file', 'VQ.EXE', fs.readFileSync(path.join(native, 'demo', 'VQ.EXE')));
  await open('#palette-file', 'SUNSET.RGB', fs.readFileSync(sunset));
  await open('#screenshot-file', 'BEFORE.PNG', fs.readFileSync(path.join(shots, 'pc98-before.png')));
  const after = await differs({ picture: fs.readFileSync(path.join(shots, 'pc98-after.png')).toString('base64') });
  check('DOSBox-X\'s screenshot of the sample with SUNSET.RGB is the preview of its screenshot before, to the pixel',
    after === 0, `${after} pixels differ; ${(await status()).text}`);
}

eachBrowser(page_file, (page, b) => drive(page, b.name, b.work, b.downloads)).then((code) => process.exit(code), (e) => {
  console.log(`FAIL - ${e && e.stack || e}`);
  process.exit(1);
});
