// The colours as the page handles them: 48 bytes in the palette file's
// order (red, green, blue of colour 0, then 1...), each a level that the
// program shows as the core says. The levels are asked of the core as they
// are needed: this file is read before the core is ready.
studio.colours = (() => {
  'use strict';

  const DIGITS = '0123456789ABCDEF';
  const hex2 = (v) => v.toString(16).padStart(2, '0');
  // The brightest level; a larger byte shows at full strength.
  const brightest = () => Module._studio_brightest();
  // A byte as 24-bit colour shows it.
  const shown = (v) => Module._studio_shown_level(v);

  // The colours as the text formats rid-make reads back into the same 48
  // bytes: each level written as it shows, which it takes back to the level.
  const FORMATS = {
    gpl: (name, rgb) => `GIMP Palette\nName: ${name}\nColumns: 4\n#\n` +
      rgb.map((c, k) => c.map((v) => String(v).padStart(3)).join(' ') + `\tColour ${DIGITS[k]}\n`).join(''),
    pal: (name, rgb) => 'JASC-PAL\r\n0100\r\n16\r\n' + rgb.map((c) => c.join(' ') + '\r\n').join(''),
    hex: (name, rgb) => rgb.map((c) => '#' + c.map(hex2).join('') + '\n').join(''),
  };

  return {
    brightest,
    DIGITS,
    CHANNELS: ['red', 'green', 'blue'],
    hex2,
    shown,
    // Whether the byte is past the brightest level, which the page marks.
    past: (v) => v > brightest(),
    same: (a, b) => a.length === b.length && a.every((v, i) => v === b[i]),
    // Colour k's red, green and blue.
    of: (colours, k) => [colours[3 * k], colours[3 * k + 1], colours[3 * k + 2]],
    // A level typed as the swatches show it, in hex: f, 0c or 0x0a; NaN else.
    typedLevel(text) {
      const m = /^\s*(?:0x)?([0-9a-f]{1,2})\s*$/i.exec(text);
      return m ? parseInt(m[1], 16) : NaN;
    },
    // A colour typed as a code, read by the core as rid-make reads one in
    // a list: its levels, or null.
    typed: (text) => studio.core.colourCode(text),
    // The colours in one of FORMATS' kinds, or null where a value past the
    // brightest has no code.
    written(kind, name, colours) {
      if (colours.some((v) => v > brightest())) return null;
      const rgb = [];
      for (let k = 0; k < 48; k += 3) rgb.push([...colours.slice(k, k + 3)].map(shown));
      return FORMATS[kind](name, rgb);
    },
  };
})();
