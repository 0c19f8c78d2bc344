// Checks web/screen.js in node, where the page's script is not: it is loaded
// as the page loads it, after `studio` is defined, with no document.
//   node web/tests/screen-check.js
'use strict';

const fs = require('fs');
const path = require('path');
const vm = require('vm');

const file = path.resolve(__dirname, '..', 'screen.js');
// The program's levels, which the page asks of the core, as it gives them.
const levels = { brightest: () => 15, shown: (v) => (v <= 15 ? v * 17 : 255) };
const context = vm.createContext({ studio: { colours: levels } });
vm.runInContext(fs.readFileSync(file, 'utf8'), context, { filename: file });
const screen = context.studio.screen;

let failures = 0;
function check(name, ok, detail) {
  console.log(`${ok ? 'ok' : 'FAIL'} - ${name}${ok || detail === undefined ? '' : ': ' + detail}`);
  if (!ok) failures++;
}
const same = (a, b) => a.length === b.length && Array.prototype.every.call(a, (v, i) => v === b[i]);
const firstDifference = (a, b) => Array.prototype.findIndex.call(a, (v, i) => v !== b[i]);

// The values as DOSBox-X's PC-98 mode shows them, written out rather than
// computed, and a painter of our own, so that a fault in screen.js's
// tables or draw cannot hide in the fixtures too.
const DOSBOX_X = [0, 16, 32, 48, 69, 85, 101, 117, 138, 154, 170, 186, 207, 223, 239, 255];
const VALUES = { k17: DOSBOX_X.map((_, k) => k * 17), dosbox_x: DOSBOX_X };

function paint(indices, table, colours) {
  const rgba = new Uint8ClampedArray(indices.length * 4);
  indices.forEach((k, i) => {
    for (let c = 0; c < 3; c++) rgba[4 * i + c] = VALUES[table][Math.min(colours[3 * k + c], 15)];
    rgba[4 * i + 3] = 255;
  });
  return rgba;
}

// Pixels the palette does not explain, as the text layer draws over the
// graphics: black but for one step of blue, which is of neither table, and
// colour 1 as the other table shows it, which a reader that rounds to the
// nearest level would take for colour 1.
function overlay(rgba, width, table, palette) {
  const other = table === 'k17' ? 'dosbox_x' : 'k17';
  const foreign = [[0, 0, 1], [0, 1, 2].map((c) => VALUES[other][palette[3 + c]])];
  const at = [];
  for (let y = 0; y < 3; y++) {
    for (let x = 40; x < 140; x++) at.push(y * width + x);
  }
  at.forEach((i, n) => {
    rgba.set([...foreign[n % 2], 200], 4 * i);
  });
  return at;
}

const colours = (list) => Uint8Array.from(list.flat());
// Every colour distinct, and all but black and white with a level where
// the tables differ.
const VIVID = colours([
  [0, 0, 0], [1, 2, 3], [2, 4, 6], [3, 6, 9], [4, 8, 12], [5, 10, 14], [6, 12, 1], [7, 14, 4],
  [8, 1, 7], [9, 3, 11], [11, 5, 13], [12, 7, 2], [13, 9, 8], [14, 11, 6], [15, 13, 3], [15, 15, 15],
]);
// Every level in {0, 5, 10, 15}, where the tables agree.
const AGREEING = colours([
  [0, 0, 0], [0, 0, 10], [0, 10, 0], [0, 10, 10], [10, 0, 0], [10, 0, 10], [10, 5, 0], [10, 10, 10],
  [5, 5, 5], [5, 5, 15], [5, 15, 5], [5, 15, 15], [15, 5, 5], [15, 5, 15], [15, 15, 5], [15, 15, 15],
]);
const OTHER = colours(Array.from({ length: 16 }, (_, k) => [15 - k, (k * 5) % 16, (k * 11) % 16]));

check('the dosbox_x table is DOSBox-X\'s values', same(screen.TABLES.dosbox_x, DOSBOX_X),
  JSON.stringify(screen.TABLES.dosbox_x));
check('the k17 table is k*17', same(screen.TABLES.k17, VALUES.k17), JSON.stringify(screen.TABLES.k17));
check('screen.js defines studio.screen and nothing else',
  same(Object.keys(context), ['studio']) && same(Object.keys(context.studio), ['colours', 'screen']),
  JSON.stringify([Object.keys(context), Object.keys(context.studio)]));

const bars = screen.bars();
{
  const { width, height, indices } = bars;
  const wrong = [];
  for (let y = 0; y < height && wrong.length < 3; y++) {
    for (let x = 0; x < width; x++) {
      const k = indices[y * width + x];
      const inCell = y >= 4 && y < 12 && x % 20 >= 6 && x % 20 < 14;
      const ok = y >= 16 ? k === Math.floor(x / 20) : k === 0 || (inCell && k === 15);
      if (!ok) wrong.push(`(${x},${y})=${k}`);
    }
  }
  check('bars: colour 0 above, bars 0-15 from row 16, digits in colour 15 in their cells',
    width === 320 && height === 200 && indices.length === 64000 && wrong.length === 0, wrong.slice(0, 8).join(' '));
  const cells = Array.from({ length: 16 }, (_, k) => Array.from({ length: 64 },
    (_, i) => indices[(4 + (i >> 3)) * width + 20 * k + 6 + (i & 7)]).join(''));
  check('bars: each bar\'s cell holds a digit of its own',
    cells.every((c) => c.includes('15')) && new Set(cells).size === 16);
}

// A screenshot of each table is told from the other and read back.
for (const [name, palette, tableMatters] of [['vivid colours', VIVID, true], ['colours the tables agree on', AGREEING, false]]) {
  for (const table of ['k17', 'dosbox_x']) {
    const shot = paint(bars.indices, table, palette);
    const r = screen.read(shot, 320, 200, palette);
    check(`read, ${name}, drawn with ${table}: ${tableMatters ? 'its table and ' : ''}each pixel's index`,
      r.ok && (!tableMatters || r.table === table) && same(r.indices, bars.indices) && r.matched === 1 &&
      r.alike.length === 0,
      JSON.stringify({ ok: r.ok, table: r.table, matched: r.matched, alike: r.alike,
        at: r.indices && firstDifference(r.indices, bars.indices) }));
  }
}

// Where the pixels cannot tell the tables apart, the one the caller deems
// likely (by the kind of file) is taken; where they can, theirs.
{
  const agreeing = paint(bars.indices, 'k17', AGREEING);
  const vivid = paint(bars.indices, 'k17', VIVID);
  const taken = ['k17', 'dosbox_x'].map((likely) => screen.read(agreeing, 320, 200, AGREEING, likely).table)
    .concat(screen.read(vivid, 320, 200, VIVID, 'dosbox_x').table);
  check('the likely table is taken only where the pixels agree with both', same(taken, ['k17', 'dosbox_x', 'k17']),
    JSON.stringify(taken));
}

// Pixels of no colour stay -1, and the round trip: new colours drawn over
// what was read equal the screen drawn fresh in them, foreign pixels kept.
for (const table of ['k17', 'dosbox_x']) {
  const shot = paint(bars.indices, table, VIVID);
  const foreign = overlay(shot, 320, table, VIVID);
  const kept = shot.slice();
  const r = screen.read(shot, 320, 200, VIVID);
  check(`read, ${table}: pixels of other colours are -1, the rest their index`,
    r.ok && r.table === table && foreign.every((i) => r.indices[i] === -1) &&
    r.indices.every((k, i) => k === -1 || k === bars.indices[i]) &&
    r.matched === (64000 - foreign.length) / 64000,
    JSON.stringify({ ok: r.ok, table: r.table, matched: r.matched }));

  const expected = paint(bars.indices, table, OTHER);
  overlay(expected, 320, table, VIVID);
  const out = new Uint8ClampedArray(64000 * 4);
  screen.draw(out, 320, 200, r.indices, shot, r.table, OTHER);
  check(`round trip, ${table}: redrawn in other colours, as if drawn fresh in them`, same(out, expected),
    `first difference at byte ${firstDifference(out, expected)}`);
  check(`round trip, ${table}: the screenshot is left as it was`, same(shot, kept));
}

// Equal colours, a level above 15 among them, give the lowest index.
{
  const palette = VIVID.slice();
  const set = (k, rgb) => palette.set(rgb, 3 * k);
  set(7, [3, 6, 9]); // as 3
  set(12, [3, 6, 9]); // as 3
  set(9, [5, 10, 14]); // as 5
  set(2, [0x10, 0x3f, 15]); // shown as 15 (colour 15, and 4 below)
  set(4, [15, 15, 15]);
  const lowest = [0, 1, 2, 3, 2, 5, 6, 3, 8, 5, 10, 11, 3, 13, 14, 2];
  for (const table of ['k17', 'dosbox_x']) {
    const r = screen.read(paint(bars.indices, table, palette), 320, 200, palette);
    const wrong = r.ok ? r.indices.findIndex((k, i) => k !== lowest[bars.indices[i]]) : 0;
    check(`equal colours, ${table}: the lowest index, and the groups in alike`,
      r.ok && r.table === table && wrong === -1 &&
      JSON.stringify(r.alike) === JSON.stringify([[2, 4, 15], [3, 7, 12], [5, 9]]),
      JSON.stringify({ ok: r.ok, table: r.table, alike: r.alike, wrong }));
  }
  const out = new Uint8ClampedArray(4);
  screen.draw(out, 1, 1, [2], null, 'dosbox_x', palette);
  check('draw shows a level above 15 at full strength', same(out, [255, 255, 255, 255]), JSON.stringify([...out]));
}

// A screenshot mostly of other colours is refused; half of them is not.
{
  const width = 10;
  const height = 10;
  for (const [matching, ok] of [[100, true], [50, true], [49, false], [0, false]]) {
    const indices = Array.from({ length: width * height }, (_, i) => i % 16);
    const shot = paint(indices, 'k17', VIVID);
    for (let i = matching; i < width * height; i++) shot.set([1, 2, 3], 4 * i);
    const r = screen.read(shot, width, height, VIVID);
    check(`${matching} of ${width * height} pixels of the colours: ${ok ? 'read' : 'refused'}`,
      r.ok === ok && r.matched === matching / 100 && (ok || r.indices === undefined),
      JSON.stringify({ ok: r.ok, matched: r.matched }));
  }
  const r = screen.read(new Uint8ClampedArray(0), 0, 0, VIVID);
  check('an empty screenshot is refused', r.ok === false && r.matched === 0, JSON.stringify(r));
}

if (failures) {
  console.log(`${failures} failed`);
  process.exit(1);
}
