// Palettes from pictures. A picture of exactly 16 distinct colours (a
// palette site's PNG strip, 16 x 1 or 1 x 16, or its 8x or 32x squares in a
// row or grid) gives those, in reading order, each level the core's nearest
// to its 0-255 value. Any other picture gives 16 colours chosen from it in
// the program's 4096 (12-bit): its pixels counted in 4096 bins, the bins
// split in boxes, each time the box of most squared error at the cut that
// most lowers it (greedy variance splits, a median cut that cuts at the
// best place rather than the middle), then k-means (Lloyd's) from the
// boxes' means until no bin changes cluster. Everything runs over the bins
// in index order, ties to the lower index: the same picture always gives
// the same colours. They are sorted dark to light.
studio.picturePalette = (() => {
  'use strict';

  const COLOURS = 16;
  const LEVELS = 16;

  studio.words.add({
    en: {
      open_picture: 'Colours from a picture…',
      picture_exact: (name) => `${name}: its 16 colours are loaded, in reading order (Undo brings back the ones before).`,
      picture_chosen: (name) => `${name}: 16 colours chosen from this picture, in the program's 4096, are loaded (Undo brings back the ones before).`,
      picture_few: ({ name, n }) => `${name} has only ${n} colour${n === 1 ? '' : 's'} the program can show apart; a palette needs 16.`,
      picture_unreadable: (name) => `${name} could not be read as a picture (PNG, GIF, BMP or JPEG).`,
    },
    ja: {
      open_picture: '画像から色を取る…',
      picture_exact: (name) => `${name} の 16 色を、左上から順に読み込みました (元に戻すと前の色に戻ります)。`,
      picture_chosen: (name) => `${name} から、プログラムの 4096 色のうちの 16 色を選んで読み込みました (元に戻すと前の色に戻ります)。`,
      picture_few: ({ name, n }) => `${name} には、プログラムで見分けられる色が ${n} 色しかありません。パレットには 16 色が必要です。`,
      picture_unreadable: (name) => `${name} を画像 (PNG、GIF、BMP、JPEG) として読めませんでした。`,
    },
  });

  // The 16 distinct colours of `data` (RGBA) in reading order, or null if
  // it holds another number; fully transparent pixels are passed over. A
  // 16-pixel strip gives its pixels even where two are the same.
  function exactColours(data, width, height) {
    const seen = new Map();
    const all = width * height === COLOURS;
    const found = [];
    for (let i = 0; i < data.length; i += 4) {
      if (data[i + 3] === 0 && !all) continue;
      const key = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
      if (!all && seen.has(key)) continue;
      seen.set(key, true);
      found.push(data[i], data[i + 1], data[i + 2]);
      if (found.length > 3 * COLOURS) return null;
    }
    return found.length === 3 * COLOURS ? found : null;
  }

  // A box of bins (each [r, g, b, count] in levels) with its sums.
  function box(bins) {
    let n = 0;
    const s = [0, 0, 0];
    let q = 0;
    for (const b of bins) {
      n += b[3];
      for (let c = 0; c < 3; c++) {
        s[c] += b[c] * b[3];
        q += b[c] * b[c] * b[3];
      }
    }
    return { bins, n, s, error: q - (s[0] * s[0] + s[1] * s[1] + s[2] * s[2]) / n };
  }

  // The box cut in two where the two's squared error is least, or null for
  // a box of one bin: over each channel's order, the sums so far give
  // each cut's error at once.
  function bestCut(b) {
    let best = null;
    for (let c = 0; c < 3; c++) {
      const sorted = b.bins.slice().sort((x, y) => x[c] - y[c] || x[4] - y[4]);
      let n = 0;
      let q = 0;
      const s = [0, 0, 0];
      for (let i = 1; i < sorted.length; i++) {
        const p = sorted[i - 1];
        n += p[3];
        for (let k = 0; k < 3; k++) {
          s[k] += p[k] * p[3];
          q += p[k] * p[k] * p[3];
        }
        if (sorted[i][c] === p[c]) continue;
        const m = b.n - n;
        const t = [b.s[0] - s[0], b.s[1] - s[1], b.s[2] - s[2]];
        const total = b.error + (b.s[0] ** 2 + b.s[1] ** 2 + b.s[2] ** 2) / b.n;
        const error = total - (s[0] ** 2 + s[1] ** 2 + s[2] ** 2) / n - (t[0] ** 2 + t[1] ** 2 + t[2] ** 2) / m;
        if (!best || error < best.error - 1e-9) best = { error, c, i };
      }
    }
    if (!best) return null;
    const sorted = b.bins.slice().sort((x, y) => x[best.c] - y[best.c] || x[4] - y[4]);
    return { low: box(sorted.slice(0, best.i)), high: box(sorted.slice(best.i)) };
  }

  // 16 colours (levels) chosen from the pixels of `data`, or the number of
  // distinct 12-bit colours where there are fewer.
  function chosenColours(data, nearest) {
    const counts = new Float64Array(LEVELS * LEVELS * LEVELS);
    const level = new Uint8Array(256);
    for (let v = 0; v < 256; v++) level[v] = nearest(v);
    for (let i = 0; i < data.length; i += 4) {
      if (data[i + 3] === 0) continue;
      counts[(level[data[i]] << 8) | (level[data[i + 1]] << 4) | level[data[i + 2]]]++;
    }
    const bins = [];
    counts.forEach((n, k) => {
      if (n) bins.push([k >> 8, (k >> 4) & 15, k & 15, n, k]);
    });
    if (bins.length < COLOURS) return bins.length;
    const boxes = [box(bins)];
    while (boxes.length < COLOURS) {
      // The box of most error that can still be cut; the first of equals.
      let worst = -1;
      boxes.forEach((b, i) => {
        if (b.bins.length > 1 && (worst < 0 || b.error > boxes[worst].error + 1e-9)) worst = i;
      });
      const cut = bestCut(boxes[worst]);
      boxes.splice(worst, 1, cut.low, cut.high);
    }
    let centres = boxes.map((b) => b.s.map((v) => v / b.n));
    const owner = new Int32Array(bins.length).fill(-1);
    for (let round = 0; round < 100; round++) {
      let moved = false;
      bins.forEach((b, i) => {
        let best = 0;
        let bestD = Infinity;
        centres.forEach((c, j) => {
          const d = (b[0] - c[0]) ** 2 + (b[1] - c[1]) ** 2 + (b[2] - c[2]) ** 2;
          if (d < bestD - 1e-9) {
            bestD = d;
            best = j;
          }
        });
        if (owner[i] !== best) moved = true;
        owner[i] = best;
      });
      if (!moved) break;
      const sums = centres.map(() => [0, 0, 0, 0]);
      bins.forEach((b, i) => {
        const s = sums[owner[i]];
        for (let c = 0; c < 3; c++) s[c] += b[c] * b[3];
        s[3] += b[3];
      });
      // A cluster left empty keeps its centre.
      centres = centres.map((c, j) => (sums[j][3] ? sums[j].slice(0, 3).map((v) => v / sums[j][3]) : c));
    }
    const rounded = centres.map((c) => c.map((v) => Math.min(LEVELS - 1, Math.round(v))));
    const light = (c) => 2 * c[0] + 4 * c[1] + c[2];
    rounded.sort((x, y) => light(x) - light(y) || x[0] - y[0] || x[1] - y[1] || x[2] - y[2]);
    return rounded.flat();
  }

  // The colours of a picture made of at most 16 square cells of one colour
  // each, in a row, a column or a grid (a palette site's strip), in reading
  // order, the finest such grid first; null for any other picture, such as
  // a screenshot.
  function cells(image) {
    // Named one by one: the build's minifier drops a destructuring
    // declaration here.
    const width = image.width;
    const height = image.height;
    const pixels = new Uint32Array(image.data.buffer, image.data.byteOffset, width * height);
    for (let n = COLOURS; n >= 1; n--) {
      for (let columns = 1; columns <= n; columns++) {
        const rows = n / columns;
        if (!Number.isInteger(rows) || width % columns || height % rows || width / columns !== height / rows) continue;
        const side = width / columns;
        let whole = true;
        for (let y = 0; y < height && whole; y++) {
          const top = (y - (y % side)) * width;
          for (let x = 0; x < width; x++) {
            if (pixels[y * width + x] !== pixels[top + x - (x % side)]) {
              whole = false;
              break;
            }
          }
        }
        if (!whole) continue;
        const found = [];
        for (let k = 0; k < n; k++) {
          const i = 4 * (Math.floor(k / columns) * side * width + (k % columns) * side);
          found.push(image.data[i], image.data[i + 1], image.data[i + 2]);
        }
        return found;
      }
    }
    return null;
  }

  // A picture given as a palette: its cells' 16 colours, in levels, as
  // { rgb }, { few } where it has fewer, or null where it is no palette's
  // strip or grid.
  function strip(image, nearest) {
    const found = cells(image);
    if (!found) return null;
    if (found.length < 3 * COLOURS) {
      const distinct = new Set();
      for (let i = 0; i < found.length; i += 3) distinct.add(found.slice(i, i + 3).map(nearest).join());
      return { few: distinct.size };
    }
    return { rgb: Uint8Array.from(found, nearest) };
  }

  // The palette of a decoded picture: { exact, rgb } in levels, or { few }.
  function of(image, nearest) {
    const exact = exactColours(image.data, image.width, image.height);
    if (exact) return { exact: true, rgb: Uint8Array.from(exact, nearest) };
    const chosen = chosenColours(image.data, nearest);
    if (typeof chosen === 'number') return { few: chosen };
    return { exact: false, rgb: Uint8Array.from(chosen) };
  }

  // The picture chooser's file, decoded as the browser decodes it, its
  // colours given to `use` (its rgb and the note's key), or a note said.
  function wire({ input, decoded, use, note }) {
    input.addEventListener('change', async () => {
      const file = input.files[0];
      input.value = '';
      if (!file) return;
      let image;
      try {
        image = (await decoded(file)).image;
      } catch (e) {
        return note('picture_unreadable', file.name, 'bad');
      }
      const got = of(image, (v) => Module._studio_nearest_level(v));
      if (got.few !== undefined) return note('picture_few', { name: file.name, n: got.few }, 'bad');
      use(file, got.rgb, got.exact ? 'picture_exact' : 'picture_chosen');
    });
  }

  return { of, strip, wire };
})();
