// Screenshots made as emulators save them, for the page's tests: indexed and
// truecolour PNGs and BMPs of given pixels, written here so that no sample
// picture comes from elsewhere.
//   png({ width, height, pixels, palette, bits })  bits 1, 2, 4, 8 or 24
//   bmp({ width, height, pixels, palette, bits })  bits 1, 4, 8 or 24
// `pixels` holds width*height indices into `palette`, a list of [r, g, b].
'use strict';

const zlib = require('zlib');

function checkImage({ width, height, pixels, palette, bits }, depths) {
  if (!depths.includes(bits)) throw new Error(`no ${bits}-bit picture here`);
  if (!(width > 0 && height > 0) || pixels.length !== width * height) {
    throw new Error(`${pixels.length} pixels for ${width}x${height}`);
  }
  if (bits <= 8 && palette.length > 1 << bits) throw new Error(`${palette.length} colours in ${bits} bits`);
  const outside = pixels.findIndex((k) => !(k >= 0 && k < palette.length));
  if (outside >= 0) throw new Error(`pixel ${outside} is colour ${pixels[outside]} of ${palette.length}`);
}

// One row of indices packed `bits` to a byte, the leftmost pixel in the
// high bits, the last byte's spare bits zero.
function packRow(pixels, from, width, bits) {
  const row = Buffer.alloc(Math.ceil((width * bits) / 8));
  for (let x = 0; x < width; x++) {
    const at = x * bits;
    row[at >> 3] |= pixels[from + x] << (8 - bits - (at & 7));
  }
  return row;
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const typed = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(typed));
  return Buffer.concat([length, typed, crc]);
}

// No gAMA, sRGB or iCCP: a browser then shows the stored values as they are.
function png(image) {
  checkImage(image, [1, 2, 4, 8, 24]);
  const { width, height, pixels, palette, bits } = image;
  const indexed = bits <= 8;
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = indexed ? bits : 8;
  header[9] = indexed ? 3 : 2;
  const rows = [];
  for (let y = 0; y < height; y++) {
    rows.push(Buffer.from([0])); // no filter
    if (indexed) {
      rows.push(packRow(pixels, y * width, width, bits));
    } else {
      const row = Buffer.alloc(3 * width);
      for (let x = 0; x < width; x++) row.set(palette[pixels[y * width + x]], 3 * x);
      rows.push(row);
    }
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    ...(indexed ? [chunk('PLTE', Buffer.from(palette.flat()))] : []),
    chunk('IDAT', zlib.deflateSync(Buffer.concat(rows))),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// Rows bottom up, each padded to 4 bytes; the palette as blue, green, red
// and a zero byte.
function bmp(image) {
  checkImage(image, [1, 4, 8, 24]);
  const { width, height, pixels, palette, bits } = image;
  const indexed = bits <= 8;
  const stride = Math.ceil((width * bits) / 32) * 4;
  const colours = indexed ? palette.length : 0;
  const offset = 14 + 40 + 4 * colours;
  const file = Buffer.alloc(offset + stride * height);
  file.write('BM', 0, 'latin1');
  file.writeUInt32LE(file.length, 2);
  file.writeUInt32LE(offset, 10);
  file.writeUInt32LE(40, 14);
  file.writeInt32LE(width, 18);
  file.writeInt32LE(height, 22); // positive: bottom up
  file.writeUInt16LE(1, 26);
  file.writeUInt16LE(bits, 28);
  file.writeUInt32LE(0, 30); // no compression
  file.writeUInt32LE(stride * height, 34);
  file.writeInt32LE(2835, 38); // 72 dots an inch
  file.writeInt32LE(2835, 42);
  file.writeUInt32LE(colours, 46);
  palette.slice(0, colours).forEach(([r, g, b], k) => file.set([b, g, r, 0], 54 + 4 * k));
  for (let y = 0; y < height; y++) {
    const at = offset + (height - 1 - y) * stride;
    if (indexed) {
      file.set(packRow(pixels, y * width, width, bits), at);
    } else {
      for (let x = 0; x < width; x++) {
        const [r, g, b] = palette[pixels[y * width + x]];
        file.set([b, g, r], at + 3 * x);
      }
    }
  }
  return file;
}

// A GIF of up to 16 colours. Its LZW codes are 5 bits throughout: the
// table is cleared every 8 pixels, before it needs a sixth.
function gif(image) {
  checkImage(image, [4]);
  const { width, height, pixels, palette } = image;
  const head = Buffer.alloc(13 + 48 + 10);
  head.write('GIF89a', 0, 'latin1');
  head.writeUInt16LE(width, 6);
  head.writeUInt16LE(height, 8);
  head[10] = 0xb3; // a global table of 16 colours
  palette.forEach((c, k) => head.set(c, 13 + 3 * k));
  const d = 13 + 48;
  head[d] = 0x2c;
  head.writeUInt16LE(width, d + 5);
  head.writeUInt16LE(height, d + 7);
  const codes = [];
  pixels.forEach((p, i) => {
    if (i % 8 === 0) codes.push(16);
    codes.push(p);
  });
  codes.push(17);
  const data = Buffer.alloc(Math.ceil((codes.length * 5) / 8));
  codes.forEach((c, i) => {
    for (let b = 0; b < 5; b++) if (c & (1 << b)) data[(i * 5 + b) >> 3] |= 1 << ((i * 5 + b) & 7);
  });
  const blocks = [];
  for (let at = 0; at < data.length; at += 255) {
    const part = data.subarray(at, at + 255);
    blocks.push(Buffer.from([part.length]), part);
  }
  return Buffer.concat([head, Buffer.from([4]), ...blocks, Buffer.from([0, 0x3b])]);
}

// The palette numbered again by each colour's first pixel, reading from the
// top left, equal colours one entry and colours no pixel has left out: as
// Neko Project II writes its BMPs, so that an index in such a file is not
// the one the hardware had.
function renumbered(pixels, palette) {
  const number = new Map();
  const out = new Uint8Array(pixels.length);
  const colours = [];
  pixels.forEach((k, i) => {
    const key = palette[k].join(',');
    if (!number.has(key)) {
      number.set(key, colours.length);
      colours.push([...palette[k]]);
    }
    out[i] = number.get(key);
  });
  return { pixels: out, palette: colours };
}

// A palette block as the tests' large files end with: the marker, then
// levels 0 to 15 over and over.
function paletteBlock() {
  const block = Buffer.alloc(64);
  block.write('pal98 grb\0', 0, 'latin1');
  for (let i = 16; i < 64; i++) block[i] = i % 16;
  return block;
}

module.exports = { png, bmp, gif, renumbered, paletteBlock };
