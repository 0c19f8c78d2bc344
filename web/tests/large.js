// The studio with a VQ.EXE of 1 GiB whose marker is at its end, in each
// browser: the time to open it, beside native rid-show's on the same file
// in the page cache, and the memory the browser's processes add while it
// is opened and installed; and the same of a 2 GiB disk image holding a
// small VQ.EXE at its end, beside native rid-image's. Figures for
// bench/studio, with their aims; nothing is judged.
//   node web/tests/large.js RID-HTML NATIVE-BUILD-DIR
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { pathToFileURL } = require('url');
const { BROWSERS, executable, launch, newPage } = require('./browsers');
const { paletteBlock } = require('./images');

const [page_file, native] = process.argv.slice(2).map((p) => path.resolve(p));
const GiB = 1 << 30;
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// 1 GiB of random-looking bytes, a palette block in its last 64.
function makeTarget(dir) {
  const file = path.join(dir, 'VQ.EXE');
  const chunk = require('crypto').randomBytes(1 << 20);
  const fd = fs.openSync(file, 'w');
  for (let at = 0; at < GiB; at += chunk.length) fs.writeSync(fd, chunk, 0, chunk.length, at);
  const block = paletteBlock();
  fs.writeSync(fd, block, 0, 64, GiB - 64);
  fs.closeSync(fd);
  return file;
}

// A 2 GiB HDI (sparse) of one FAT16 volume of 32 KiB clusters, VQ.EXE of
// 300 KiB in its last clusters, its marker near its end.
function makeImage(dir) {
  const file = path.join(dir, 'GAME.HDI');
  const header = 4096, sector = 512, heads = 8, sectors = 17, cluster = 32768;
  const cylinders = Math.floor((2 * GiB - header) / (heads * sectors * sector));
  const diskSize = cylinders * heads * sectors * sector;
  const start = heads * sectors;
  const total = diskSize / sector - start;
  const perCluster = cluster / sector;
  const fatSectors = Math.ceil(((total / perCluster) * 2) / sector) + 1;
  const firstData = 1 + 2 * fatSectors + 32;
  const clusters = Math.floor((total - firstData) / perCluster);
  const volume = header + start * sector;
  const fatAt = volume + sector;
  const rootAt = fatAt + 2 * fatSectors * sector;
  const dataAt = volume + firstData * sector;
  const fd = fs.openSync(file, 'w');
  const put = (bytes, at) => fs.writeSync(fd, bytes, 0, bytes.length, at);
  fs.ftruncateSync(fd, header + diskSize);
  const h = Buffer.alloc(32);
  [0, 0, header, diskSize, sector, sectors, heads, cylinders].forEach((v, i) => h.writeUInt32LE(v, 4 * i));
  put(h, 0);
  put(Buffer.from('IPL1'), header + 4);
  const entry = Buffer.alloc(32);
  entry[0] = 0xa0;
  entry[1] = 0xa1;
  entry.writeUInt16LE(1, 0x0a);
  put(entry, header + sector);
  const boot = Buffer.alloc(64);
  boot[0] = 0xeb;
  boot.writeUInt16LE(sector, 0x0b);
  boot[0x0d] = perCluster;
  boot.writeUInt16LE(1, 0x0e);
  boot[0x10] = 2;
  boot.writeUInt16LE(512, 0x11);
  boot[0x15] = 0xf8;
  boot.writeUInt16LE(fatSectors, 0x16);
  boot.writeUInt32LE(total, 0x20);
  put(boot, volume);
  const program = require('crypto').randomBytes(300 << 10).map((b) => (b === 0x70 ? 0x71 : b));
  program.write('pal98 grb\0', program.length - 1000, 'latin1');
  const count = Math.ceil(program.length / cluster);
  const first = clusters + 2 - count;
  const fat = Buffer.alloc(fatSectors * sector);
  fat.writeUInt16LE(0xfff8, 0);
  fat.writeUInt16LE(0xffff, 2);
  for (let c = first; c < first + count; c++) fat.writeUInt16LE(c + 1 < first + count ? c + 1 : 0xffff, 2 * c);
  put(fat, fatAt);
  put(fat, fatAt + fat.length);
  const root = Buffer.alloc(64);
  root.write('VQ      EXE', 0, 'latin1');
  root[11] = 0x20;
  root.writeUInt16LE(first, 26);
  root.writeUInt32LE(program.length, 28);
  put(root, rootAt);
  put(program, dataAt + (first - 2) * cluster);
  fs.closeSync(fd);
  return file;
}

// The memory of `pid` and every process below it, in bytes: resident
// anonymous and shared memory, what the processes hold of their own. The
// pages of the file the browser maps as it reads are the page cache's,
// and not counted.
function treeMemory(pid) {
  const children = new Map();
  const own = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      const status = fs.readFileSync(`/proc/${entry}/status`, 'utf8');
      const kB = (field) => Number((new RegExp(`^${field}:\\s+(\\d+)`, 'm').exec(status) || [0, 0])[1]) * 1024;
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
      own.set(Number(entry), kB('RssAnon') + kB('RssShmem'));
    } catch (e) {
      // ended meanwhile
    }
  }
  let total = 0;
  const todo = [pid];
  while (todo.length) {
    const p = todo.pop();
    total += own.get(p) || 0;
    todo.push(...(children.get(p) || []));
  }
  return total;
}

// Resolves with the time the page's worker takes to stream `input`'s file
// into its core's memory, doing nothing with it: the floor of any open.
function bareRead(page, input) {
  return page.evaluate(async (input) => {
    const file = document.querySelector(input).files[0];
    const code = `onmessage = async (e) => {
      const memory = new WebAssembly.Memory({ initial: 256 });
      const heap = new Uint8Array(memory.buffer);
      const start = performance.now();
      const reader = e.data.stream().getReader({ mode: 'byob' });
      let buffer = new ArrayBuffer(4 << 20);
      for (;;) {
        const { done, value } = await reader.read(new Uint8Array(buffer));
        if (done) break;
        heap.set(value, 0);
        buffer = value.buffer;
      }
      postMessage(performance.now() - start);
    }`;
    const worker = new Worker(URL.createObjectURL(new Blob([code], { type: 'text/javascript' })));
    const time = await new Promise((done) => {
      worker.onmessage = (e) => done(e.data);
      worker.postMessage(file);
    });
    worker.terminate();
    return time;
  }, input);
}

// `bare`: the floor of the open measured too.
async function measure(b, program, target, palette, downloads, bare = true) {
  const browser = await launch(b, program, 'en-GB');
  try {
    const context = await browser.createBrowserContext({ downloadBehavior: { policy: 'allow', downloadPath: downloads } });
    const page = await newPage(b, browser, context, 'en-GB');
    await page.goto(pathToFileURL(page_file).href);
    await page.waitForSelector('body[data-ready="true"]');
    const pid = browser.process().pid;
    await sleep(1000);
    const base = treeMemory(pid);
    let peak = base;
    const sampler = setInterval(() => { peak = Math.max(peak, treeMemory(pid)); }, 25);
    // The time from the file given to its colours shown.
    await page.evaluate(() => {
      window.__opened = new Promise((done) => {
        document.getElementById('target-file').addEventListener('change', () => {
          const start = performance.now();
          window.__given = start;
          const wait = () => {
            const slot = document.getElementById('exe-slot');
            if (!document.getElementById('message').hasAttribute('aria-busy') && !slot.hidden) done(performance.now() - start);
            else setTimeout(wait, 1);
          };
          wait();
        }, { capture: true, once: true });
      });
      // The time from the file given to its SHA-256 shown, which begins
      // with the open, and from its colours shown.
      window.__hashed = window.__opened.then((opened) => new Promise((done) => {
        const start = performance.now();
        const wait = () => {
          if (/; SHA-256 [0-9a-f]{64}/.test(document.getElementById('exe-slot').textContent)) {
            const now = performance.now();
            done({ given: now - window.__given, shown: now - start });
          } else setTimeout(wait, 1);
        };
        wait();
      }));
    });
    const rid = nativeTime(target);
    await (await page.$('#target-file')).uploadFile(target);
    const opened = await page.evaluate(() => window.__opened);
    const { given: hashed, shown: hashedShown } = await page.evaluate(() => window.__hashed);
    await (await page.$('#palette-file')).uploadFile(palette);
    await page.waitForSelector('#message:not([aria-busy])');
    await page.$eval('#install', (button) => button.click());
    const name = path.basename(target);
    const size = fs.statSync(target).size;
    const downloaded = path.join(downloads, name);
    for (let waited = 0; waited < 240000; waited += 100) {
      const files = fs.readdirSync(downloads);
      if (files.length === 1 && files[0] === name && fs.statSync(downloaded).size === size) break;
      await sleep(100);
    }
    // The hashes of both are read in slices meanwhile, and counted too.
    // Asked again and again rather than waited on in the page, whose one
    // call would outlast the driver's patience.
    for (let waited = 0; waited < 600000; waited += 500) {
      if (await page.$eval('#exe-slot', (e) => /installed copy: SHA-256 [0-9a-f]{64}/.test(e.textContent))) break;
      await sleep(500);
    }
    clearInterval(sampler);
    const installed = fs.existsSync(downloaded) && fs.statSync(downloaded).size === size;
    fs.rmSync(downloaded, { force: true });
    if (!bare) return { opened, rid, hashed, hashedShown, added: peak - base, installed };
    // The same file streamed bare, a new worker's, the file given anew.
    await (await page.$('#palette-file')).evaluate((e) => e.addEventListener('change', (ev) => ev.stopImmediatePropagation(), true));
    await (await page.$('#palette-file')).uploadFile(target);
    nativeTime(target);
    const floor = await bareRead(page, '#palette-file');
    return { opened, rid, floor, hashed, hashedShown, added: peak - base, installed };
  } finally {
    await browser.close();
  }
}

// sha256sum's time on `target`, in the page cache.
function nativeHash(target) {
  const times = [];
  for (let i = 0; i < 3; i++) {
    const start = process.hrtime.bigint();
    execFileSync('sha256sum', [target], { stdio: 'ignore' });
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  return median(times);
}

// Native rid-show's time on `target`, just read, so in the page cache, or
// rid-image's on a disk image.
function nativeTime(target) {
  const times = [];
  const image = /\.HDI$/.test(target);
  for (let i = 0; i < 3; i++) {
    const start = process.hrtime.bigint();
    execFileSync(path.join(native, image ? 'rid-image' : 'rid-show'), image ? [path.basename(target)] : [],
      { cwd: path.dirname(target), stdio: 'ignore' });
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  return median(times);
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rid-studio-large-'));
  try {
    const target = makeTarget(dir);
    const palette = path.join(__dirname, '..', '..', 'demo', 'palettes', 'SUNSET.RGB');
    const downloads = path.join(dir, 'downloads');
    fs.mkdirSync(downloads);
    console.log('a 1 GiB VQ.EXE, its marker at its end, in the page cache (each figure the median of 3 tries):');
    const sum = nativeHash(target);
    for (const b of BROWSERS) {
      const program = executable(b);
      if (!program) {
        console.log(`  ${b.name}: not measured (no ${b.commands[0]})`);
        continue;
      }
      const runs = [];
      for (let i = 0; i < 3; i++) runs.push(await measure(b, program, target, palette, downloads));
      const of = (key) => median(runs.map((r) => r[key]));
      const [open, rid, floor] = [of('opened'), of('rid'), of('floor')];
      const added = Math.max(...runs.map((r) => r.added));
      console.log(`  ${b.name}: open to colours shown ${open.toFixed(0)} ms, ${(open / rid).toFixed(1)}× native rid-show's ` +
        `${rid.toFixed(0)} ms (aim ≤ 3×); the browser's own streaming of the file, doing nothing with it, ` +
        `${floor.toFixed(0)} ms (${(floor / rid).toFixed(1)}×)`);
      const hashed = of('hashed');
      console.log(`  ${b.name}: its SHA-256 ${hashed.toFixed(0)} ms from the file given, ` +
        `${of('hashedShown').toFixed(0)} ms after its colours; sha256sum ${sum.toFixed(0)} ms (aim ≤ sha256sum + 1000 ms)`);
      console.log(`  ${b.name}: memory the browser adds (anonymous and shared) to open, install and hash both, at most ${(added / 1e6).toFixed(0)} MB ` +
        '(aim < 64 MB)' + (runs.every((r) => r.installed) ? '' : '; an installed copy did not arrive whole'));
    }
    fs.rmSync(target);
    const image = makeImage(dir);
    console.log('a 2 GiB HDI, VQ.EXE of 300 KiB at its end (one try):');
    for (const b of BROWSERS) {
      const program = executable(b);
      if (!program) continue;
      const r = await measure(b, program, image, palette, downloads, false);
      console.log(`  ${b.name}: open to colours shown ${r.opened.toFixed(0)} ms (native rid-image ${r.rid.toFixed(0)} ms); ` +
        `memory the browser adds to open, install and hash both, ${(r.added / 1e6).toFixed(0)} MB` +
        (r.installed ? '' : '; the installed image did not arrive whole'));
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.log(`not measured: ${e && e.stack || e}`);
  process.exit(1);
});
