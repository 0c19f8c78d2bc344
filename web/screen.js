// The preview screen as pure functions of pixels, with no page in sight, so
// that a worker can use them as well: the default screen of numbered bars, a
// screenshot read back to the palette's indices, and either drawn in other
// colours.
studio.screen = (() => {
  'use strict';

  const DIGITS = '0123456789ABCDEF';
  // The program's levels are the core's (colours.js), asked once they are
  // needed: this file is read before the core is ready.
  const brightest = () => studio.colours.brightest();

  // How an emulator widens a level of 0..15 to 8 bits: as the core shows a
  // level, or as DOSBox-X does, through 6 bits, (c<<2)|(c>>2), then
  // (v<<2)|(v>>4), which meets the core's only at levels 0, 5, 10 and 15.
  const TABLES = {
    get k17() {
      return Array.from({ length: 16 }, (_, k) => studio.colours.shown(k));
    },
    dosbox_x: Array.from({ length: 16 }, (_, k) => {
      const six = (k << 2) | (k >> 2);
      return (six << 2) | (six >> 4);
    }),
  };
  // k17 first: a screenshot both read alike is taken as k17's.
  const TABLE_NAMES = ['k17', 'dosbox_x'];

  // The 16 colours as 48 bytes of r, g, b under `table`; the program shows a
  // level past the brightest at full strength.
  function shownColours(table, colours) {
    const values = TABLES[table];
    if (!values) throw new Error(`no table ${table}`);
    const shown = new Uint8Array(48);
    const top = brightest();
    for (let i = 0; i < 48; i++) shown[i] = values[Math.min(colours[i], top)];
    return shown;
  }

  const packed = (bytes, at) => (bytes[at] << 16) | (bytes[at + 1] << 8) | bytes[at + 2];

  function checkSize(name, array, length) {
    if (!array || array.length !== length) {
      throw new RangeError(`${name} holds ${array ? array.length : 'nothing'}, not ${length}`);
    }
  }

  // The program's screen: after the mode is set every pixel is colour 0,
  // bars of colours 0-15 fill rows 16-199, 20 pixels each, and each bar's
  // number is drawn from an 8x8 font in colour 15, its cell at row 4,
  // 6 pixels into the bar.
  const GLYPHS = {
    0: ['.####...', '##..##..', '##.###..', '######..', '###.##..', '##..##..', '.####...', '........'],
    1: ['..##....', '.###....', '..##....', '..##....', '..##....', '..##....', '######..', '........'],
    2: ['.####...', '##..##..', '....##..', '..###...', '.##.....', '##..##..', '######..', '........'],
    3: ['.####...', '##..##..', '....##..', '..###...', '....##..', '##..##..', '.####...', '........'],
    4: ['...###..', '..####..', '.##.##..', '##..##..', '#######.', '....##..', '...####.', '........'],
    5: ['######..', '##......', '#####...', '....##..', '....##..', '##..##..', '.####...', '........'],
    6: ['..###...', '.##.....', '##......', '#####...', '##..##..', '##..##..', '.####...', '........'],
    7: ['######..', '##..##..', '....##..', '...##...', '..##....', '..##....', '..##....', '........'],
    8: ['.####...', '##..##..', '##..##..', '.####...', '##..##..', '##..##..', '.####...', '........'],
    9: ['.####...', '##..##..', '##..##..', '.#####..', '....##..', '...##...', '.###....', '........'],
    A: ['..##....', '.####...', '##..##..', '##..##..', '######..', '##..##..', '##..##..', '........'],
    B: ['######..', '.##..##.', '.##..##.', '.#####..', '.##..##.', '.##..##.', '######..', '........'],
    C: ['..####..', '.##..##.', '##......', '##......', '##......', '.##..##.', '..####..', '........'],
    D: ['#####...', '.##.##..', '.##..##.', '.##..##.', '.##..##.', '.##.##..', '#####...', '........'],
    E: ['#######.', '.##...#.', '.##.#...', '.####...', '.##.#...', '.##...#.', '#######.', '........'],
    F: ['#######.', '.##...#.', '.##.#...', '.####...', '.##.#...', '.##.....', '####....', '........'],
  };

  function bars() {
    const width = 320;
    const height = 200;
    const indices = new Uint8Array(width * height);
    for (let y = 16; y < height; y++) {
      for (let x = 0; x < width; x++) indices[y * width + x] = Math.floor(x / 20);
    }
    for (let k = 0; k < 16; k++) {
      GLYPHS[DIGITS[k]].forEach((row, dy) => {
        for (let dx = 0; dx < 8; dx++) {
          if (row[dx] === '#') indices[(4 + dy) * width + 20 * k + 6 + dx] = 15;
        }
      });
    }
    return { width, height, indices };
  }

  // A pixel is one of the colours when each channel is one of the table's
  // values and the levels so found are a colour's: two small arrays in place
  // of a look-up by the whole 24-bit value keep a large screenshot quick.
  // Equal colours give the lowest of their indices: a pixel cannot tell them
  // apart.
  function lookUp(rgba, n, table, colours) {
    const level = new Int8Array(256).fill(-1);
    TABLES[table].forEach((v, k) => { level[v] = k; });
    const indexOf = new Int8Array(4096).fill(-1);
    const top = brightest();
    for (let k = 15; k >= 0; k--) {
      const [r, g, b] = [0, 1, 2].map((c) => Math.min(colours[3 * k + c], top));
      indexOf[(r << 8) | (g << 4) | b] = k;
    }
    const indices = new Int8Array(n);
    let count = 0;
    for (let i = 0, p = 0; i < n; i++, p += 4) {
      const r = level[rgba[p]];
      const g = level[rgba[p + 1]];
      const b = level[rgba[p + 2]];
      const k = (r | g | b) < 0 ? -1 : indexOf[(r << 8) | (g << 4) | b];
      indices[i] = k;
      if (k >= 0) count++;
    }
    return { indices, count };
  }

  // Groups of two or more indices whose colours are shown alike, each
  // ascending, in the order of their lowest. Both tables give each level its
  // own value, so the groups are the same under either.
  function alikeGroups(colours) {
    const shown = shownColours('k17', colours);
    const groups = new Map();
    for (let k = 0; k < 16; k++) {
      const c = packed(shown, 3 * k);
      if (!groups.has(c)) groups.set(c, []);
      groups.get(c).push(k);
    }
    return [...groups.values()].filter((g) => g.length > 1);
  }

  // A screenshot taken while VQ.EXE had `colours`, read back to indices
  // under whichever table explains the most of its pixels. Colours of
  // levels 0, 5, 10 and 15 alone look the same under both: then `likely`,
  // the table of the emulator that saves pictures of this kind, is taken.
  function read(rgba, width, height, colours, likely = 'k17') {
    const n = width * height;
    checkSize('The screenshot', rgba, 4 * n);
    let best = null;
    for (const table of [likely].concat(TABLE_NAMES.filter((t) => t !== likely))) {
      const found = lookUp(rgba, n, table, colours);
      if (!best || found.count > best.count) best = Object.assign({ table }, found);
    }
    const matched = n ? best.count / n : 0;
    // Mostly other colours: a screenshot of something else, or taken while
    // the program had other colours.
    if (matched < 0.5) return { ok: false, matched };
    return { ok: true, table: best.table, indices: best.indices, alike: alikeGroups(colours), matched };
  }

  // Index -1 is a pixel none of the colours explain (the text layer's, say):
  // it is kept as `base` has it.
  function draw(out, width, height, indices, base, table, colours) {
    const n = width * height;
    checkSize('The picture', out, 4 * n);
    checkSize('The indices', indices, n);
    if (base) checkSize('The screenshot', base, 4 * n);
    const shown = shownColours(table, colours);
    for (let i = 0, p = 0; i < n; i++, p += 4) {
      const k = indices[i];
      if (k >= 0) {
        out[p] = shown[3 * k];
        out[p + 1] = shown[3 * k + 1];
        out[p + 2] = shown[3 * k + 2];
        out[p + 3] = 255;
      } else {
        out[p] = base[p];
        out[p + 1] = base[p + 1];
        out[p + 2] = base[p + 2];
        out[p + 3] = base[p + 3];
      }
    }
    return out;
  }

  return { TABLES, bars, read, draw };
})();
