// The page's script, given to emcc as --pre-js or --post-js: it runs where
// `Module` is already defined, and waits for the core before it lets the
// user act.
(function () {
  'use strict';

  // Level k of 0..15 is shown as k*17; the program shows any larger byte at
  // full strength.
  const BRIGHTEST = 0x0f;
  const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
  const shown = (v) => (v <= BRIGHTEST ? v * 17 : 255);
  const hex2 = (v) => v.toString(16).padStart(2, '0');
  // A level typed as the swatches show it, in hex: f, 0c or 0x0a; NaN else.
  const typedLevel = (text) => {
    const m = /^\s*(?:0x)?([0-9a-f]{1,2})\s*$/i.exec(text);
    return m ? parseInt(m[1], 16) : NaN;
  };
  const DIGITS = '0123456789ABCDEF';
  const CHANNELS = ['red', 'green', 'blue'];

  // ---- Words --------------------------------------------------------------

  const WORDS = {
    en: {
      title: 'rid studio',
      intro: 'Install a 16-colour palette into VQ.EXE. Your files stay on this computer: nothing is sent anywhere.',
      other_language: '日本語',
      other_language_name: 'ja',
      open_heading: 'Open',
      open_exe: 'Open VQ.EXE…',
      open_palette: 'Open a palette…',
      open_hint: 'Or drop the files on this page. A palette is a 48-byte .RGB file or 16 colours written as text: #rrggbb or #rgb lines, a GIMP or JASC palette, or the colours as this page lists them.',
      waiting: 'Open VQ.EXE to begin, or a palette to look at it.',
      loading: 'Starting…',
      colours_heading: 'Colours',
      over_hint: 'A value marked ! is above 15; the program shows it at full strength.',
      edit_heading: 'Edit colour',
      edit_heading_after: '',
      red: 'Red', green: 'Green', blue: 'Blue',
      undo: 'Undo', redo: 'Redo',
      revert: 'Back to VQ.EXE\'s colours',
      keys_hint: 'Keys: arrows move between colours and change a value; Ctrl+Z undo, Ctrl+Y (or Ctrl+Shift+Z) redo.',
      preview_heading: 'On the program\'s screen',
      preview_label: 'Preview: 16 numbered bars in the current colours, as VQ.EXE shows them',
      compare: 'Hold to see VQ.EXE\'s own colours',
      keep_heading: 'Keep',
      palette_name: 'Palette name',
      save_palette: 'Download palette',
      save_original: 'Download VQ.EXE\'s colours (ORIGINAL.RGB)',
      copy_listing: 'Copy listing',
      codes_hint: 'Each colour as a code: #rgb, each digit a level 0 to f, or #rrggbb. A list of colours pasted anywhere on the page opens as a palette.',
      code_label: (k) => `Colour ${k} as a code`,
      pasted: 'The pasted colours',
      picker: 'Pick a colour (it takes the nearest of the 16 levels)',
      presets: 'Or start from a sample palette',
      presets_none: '…',
      exe_slot: ({ name, size, at, sha }) => `${name}: ${size} bytes, its palette block at byte ${at} (0x${at.toString(16)})` +
        (sha ? `; SHA-256 ${sha}` : ''),
      installed_slot: (sha) => `The installed copy: SHA-256 ${sha}`,
      palette_slot: ({ name, size }) => `${name}: ${size} bytes`,
      offer_original: 'Keep its own colours first: download ORIGINAL.RGB',
      export_gpl: 'Download as a GIMP palette (.gpl)',
      export_pal: 'Download as a JASC palette (.pal)',
      export_hex: 'Download as a hex list (.hex)',
      no_export: 'A value above 15 cannot be written as a colour code: download the palette itself instead.',
      listing_label: 'The colours as text',
      install_heading: 'Install',
      install: 'Install into VQ.EXE and download it',
      install_hint: 'The download is your VQ.EXE with the new colours, byte for byte what rid writes; put it in place of the old one.',
      swatch: (k, r, g, b) => `Colour ${k}: red ${r}, green ${g}, blue ${b}`,
      over_note: (names) => `${names} above 15: the program shows it at full strength. Changing it sets a level of 0 to 15.`,
      opened_exe: (name) => `${name}: its 16 colours are shown. Edit them, then install.`,
      opened_exe_kept: (name) => `${name} is open; the colours you chose stay, ready to install. Its own are what "Back to VQ.EXE's colours" and ORIGINAL.RGB give.`,
      unchanged: (name) => `${name} already holds these colours: installing them would change nothing.`,
      opened_palette: (name) => `${name}: its colours are loaded (Undo brings back the ones before).`,
      reverted: 'Back to VQ.EXE\'s own colours.',
      copied: 'The listing is copied.',
      copy_selected: 'The listing is selected: press Ctrl+C to copy it.',
      saved: (name) => `${name} is offered for download.`,
      vga_levels: ({ name, max, over }) => `${name} holds values up to ${max}, as a VGA palette does (0 to 63). The program shows 0 to 15, so ${over} of its colours show at full strength. Its values are loaded as they are.`,
      divide_levels: 'Divide every value by 4',
      divided: 'Every value is divided by 4 (Undo brings back the ones before).',
      saved_as: ({ name, typed }) => `"${typed}" cannot be a DOS name, so ${name} is offered for download: a name is up to 8 letters, digits, - or _.`,
      no_exe: 'Open VQ.EXE first.',
      no_colours: 'Open VQ.EXE or a palette first.',
      not_ready: 'The page could not start its core.',
      meanings: {
        rewritten: 'Done: the downloaded file is VQ.EXE with your colours. Put it in place of the old VQ.EXE.',
        no_block: 'This file has no palette block, the part of VQ.EXE that holds its colours, so there is nothing to install colours into.',
        not_rewritable: 'This file\'s palette block cannot be rewritten, so nothing was changed.',
        target_unreadable: 'The file could not be read as VQ.EXE.',
        write_failed: 'The new colours could not be written into the file.',
        short_palette: 'A palette file needs at least 48 bytes: 16 colours of red, green and blue.',
        palette_unreadable: 'The palette file could not be read.',
        not_a_colour: 'This line is not a colour the list format knows.',
        value_too_large: 'A value on this line is larger than 255 (ff).',
        too_few_colours: 'The list has fewer than 16 colours.',
        too_many_colours: 'The list has more than 16 colours.',
      },
      other_meaning: 'The program answered with this message.',
    },
    ja: {
      title: 'rid スタジオ',
      intro: 'VQ.EXE に 16 色のパレットを入れます。ファイルはこのコンピューターから外へは送られません。',
      other_language: 'English',
      other_language_name: 'en',
      open_heading: '開く',
      open_exe: 'VQ.EXE を開く…',
      open_palette: 'パレットを開く…',
      open_hint: 'ファイルをこのページにドロップしても開けます。パレットは 48 バイトの .RGB ファイルか、テキストで書いた 16 色 (#rrggbb や #rgb の行、GIMP や JASC のパレット、このページが一覧にした色) です。',
      waiting: 'まず VQ.EXE を開いてください。パレットだけを開いて見ることもできます。',
      loading: '準備しています…',
      colours_heading: '色',
      over_hint: '! の付いた値は 15 より大きく、プログラムでは最も明るく表示されます。',
      edit_heading: '色',
      edit_heading_after: ' を編集',
      red: '赤', green: '緑', blue: '青',
      undo: '元に戻す', redo: 'やり直す',
      revert: 'VQ.EXE の色に戻す',
      keys_hint: 'キー操作: 矢印キーで色を選び、値を変えます。Ctrl+Z で元に戻す、Ctrl+Y (または Ctrl+Shift+Z) でやり直す。',
      preview_heading: 'プログラムの画面での見え方',
      preview_label: 'プレビュー: 今の色で描いた 16 本の番号付きの帯 (VQ.EXE の表示と同じ)',
      compare: '押している間 VQ.EXE の元の色を表示',
      keep_heading: '保存',
      palette_name: 'パレットの名前',
      save_palette: 'パレットをダウンロード',
      save_original: 'VQ.EXE の色をダウンロード (ORIGINAL.RGB)',
      copy_listing: '一覧をコピー',
      codes_hint: '各色のコード: #rgb (各桁が 0 から f の段階) または #rrggbb。色の一覧をページのどこかに貼り付けると、パレットとして開きます。',
      code_label: (k) => `色 ${k} のコード`,
      pasted: '貼り付けた色',
      picker: '色を選ぶ (16 段階の最も近い色になります)',
      presets: '見本のパレットから始める',
      presets_none: '…',
      exe_slot: ({ name, size, at, sha }) => `${name}: ${size} バイト、パレットブロックは ${at} バイト目 (0x${at.toString(16)})` +
        (sha ? `。SHA-256 ${sha}` : ''),
      installed_slot: (sha) => `書き込んだコピー: SHA-256 ${sha}`,
      palette_slot: ({ name, size }) => `${name}: ${size} バイト`,
      offer_original: '先に元の色を残す: ORIGINAL.RGB をダウンロード',
      export_gpl: 'GIMP のパレット (.gpl) でダウンロード',
      export_pal: 'JASC のパレット (.pal) でダウンロード',
      export_hex: '16 進数の一覧 (.hex) でダウンロード',
      no_export: '15 より大きい値は色コードにできません。パレットそのものをダウンロードしてください。',
      listing_label: 'テキストにした色',
      install_heading: '書き込み',
      install: 'VQ.EXE に書き込んでダウンロード',
      install_hint: 'ダウンロードされるのは新しい色を入れた VQ.EXE で、rid が書くものと 1 バイトも違いません。元の VQ.EXE と置き換えてください。',
      swatch: (k, r, g, b) => `色 ${k}: 赤 ${r}、緑 ${g}、青 ${b}`,
      over_note: (names) => `${names}は 15 より大きく、プログラムでは最も明るく表示されます。変えると 0〜15 の値になります。`,
      opened_exe: (name) => `${name} の 16 色を表示しています。色を変えてから書き込んでください。`,
      opened_exe_kept: (name) => `${name} を開きました。選んだ色はそのままで、書き込めます。${name} の元の色は「VQ.EXE の色に戻す」と ORIGINAL.RGB で使います。`,
      unchanged: (name) => `${name} は既にこの色です。書き込んでも何も変わりません。`,
      opened_palette: (name) => `${name} の色を読み込みました (元に戻すと前の色に戻ります)。`,
      reverted: 'VQ.EXE の元の色に戻しました。',
      copied: '一覧をコピーしました。',
      copy_selected: '一覧を選択しました。Ctrl+C でコピーしてください。',
      saved: (name) => `${name} をダウンロードできます。`,
      vga_levels: ({ name, max, over }) => `${name} には ${max} までの値があり、VGA のパレット (0 から 63) のようです。プログラムが表示するのは 0 から 15 なので、${over} 色が最も明るく表示されます。値はそのまま読み込みました。`,
      divide_levels: 'すべての値を 4 で割る',
      divided: 'すべての値を 4 で割りました (元に戻すと前の値に戻ります)。',
      saved_as: ({ name, typed }) => `「${typed}」は DOS の名前にできないので、${name} としてダウンロードできます。名前は 8 文字までの英数字、- と _ です。`,
      no_exe: '先に VQ.EXE を開いてください。',
      no_colours: '先に VQ.EXE かパレットを開いてください。',
      not_ready: 'ページの準備ができませんでした。',
      meanings: {
        rewritten: 'できました。ダウンロードしたファイルが新しい色の VQ.EXE です。元の VQ.EXE と置き換えてください。',
        no_block: 'このファイルには色を入れる場所 (パレットブロック) がありません。色は入れられません。',
        not_rewritable: 'このファイルの色の場所は書き換えられません。何も変えていません。',
        target_unreadable: 'ファイルを VQ.EXE として読めませんでした。',
        write_failed: '新しい色をファイルに書き込めませんでした。',
        short_palette: 'パレットファイルには少なくとも 48 バイト (16 色分の赤・緑・青) が必要です。',
        palette_unreadable: 'パレットファイルを読めませんでした。',
        not_a_colour: 'この行は色として読めません。',
        value_too_large: 'この行に 255 (ff) より大きい値があります。',
        too_few_colours: '一覧の色が 16 色より少ないです。',
        too_many_colours: '一覧の色が 16 色より多いです。',
      },
      other_meaning: 'プログラムからのメッセージです。',
    },
  };

  let lang = (navigator.language || 'en').toLowerCase().startsWith('ja') ? 'ja' : 'en';
  const words = () => WORDS[lang];

  // ---- The core -----------------------------------------------------------

  // Copies each buffer into the wasm heap, calls `name`, copies the outputs
  // back and frees everything, whatever the call did.
  function callCore(name, inputs, outputSizes, extraArgs) {
    const pointers = [];
    try {
      const args = [];
      for (const bytes of inputs) {
        const p = Module._malloc(Math.max(bytes.length, 1));
        pointers.push(p);
        Module.HEAPU8.set(bytes, p);
        args.push(p, bytes.length);
      }
      const outs = outputSizes.map((n) => {
        const p = Module._malloc(n);
        pointers.push(p);
        Module.HEAPU8.fill(0, p, p + n);
        args.push(p);
        return p;
      });
      const id = Module.ccall(name, 'number', args.map(() => 'number'), args.concat(extraArgs || []));
      // Read the heap afresh: a call may have grown (and so replaced) it.
      return { id, outputs: outs.map((p, i) => Module.HEAPU8.slice(p, p + outputSizes[i])) };
    } finally {
      pointers.forEach((p) => Module._free(p));
    }
  }

  const core = {
    find(exe) {
      const r = callCore('studio_find', [exe], [48, 8]);
      return { id: r.id, rgb: r.outputs[0], blockAt: new DataView(r.outputs[1].buffer).getFloat64(0, true) };
    },
    patch(exe, rgb) {
      // The exe is patched in place, so it is an output as well as an input.
      const pointers = [Module._malloc(Math.max(exe.length, 1)), Module._malloc(48)];
      try {
        Module.HEAPU8.set(exe, pointers[0]);
        Module.HEAPU8.set(rgb, pointers[1]);
        const id = Module.ccall('studio_patch', 'number', ['number', 'number', 'number'], [pointers[0], exe.length, pointers[1]]);
        return { id, exe: Module.HEAPU8.slice(pointers[0], pointers[0] + exe.length) };
      } finally {
        pointers.forEach((p) => Module._free(p));
      }
    },
    readPalette(bytes) {
      const r = callCore('studio_read_palette', [bytes], [48]);
      return { id: r.id, rgb: r.outputs[0] };
    },
    readList(bytes) {
      const r = callCore('studio_read_list', [bytes], [48, 4]);
      const line = new DataView(r.outputs[1].buffer).getInt32(0, true);
      return { id: r.id, rgb: r.outputs[0], line };
    },
    listing(rgb) {
      const p = Module._malloc(48);
      try {
        Module.HEAPU8.set(rgb, p);
        return Module.UTF8ToString(Module.ccall('studio_listing', 'number', ['number'], [p]));
      } finally {
        Module._free(p);
      }
    },
    name: (id) => Module.UTF8ToString(Module.ccall('studio_message_name', 'number', ['number'], [id])),
    text: (id) => Module.UTF8ToString(Module.ccall('studio_message', 'number', ['number'], [id])),
    succeeded: (id) => Module.ccall('studio_succeeded', 'number', ['number'], [id]) === 1,
    // The id of a message by its name: the table ends where names do.
    id(name) {
      for (let id = 0; ; id++) {
        const found = core.name(id);
        if (found === name || found === '') return id;
      }
    },
  };

  // ---- State --------------------------------------------------------------

  const state = {
    exe: null,        // { name, bytes } of a VQ.EXE that has a palette block
    paletteOpened: null, // { name, size } of the palette file last opened
    original: null,   // its colours, file order r,g,b
    colours: null,    // the colours being edited, file order r,g,b
    selected: 0,
    undo: [],
    redo: [],
    lastMessage: null, // shown again in the other language on a switch
    editing: null,     // the byte a slider drag or typing is changing
  };

  const $ = (id) => document.getElementById(id);
  const ui = {
    workspace: $('workspace'), message: $('message'), swatches: $('swatches'),
    screen: $('screen'), listing: $('listing'), name: $('palette-name'),
    selectedIndex: $('selected-index'), selectedChip: $('selected-chip'), selectedNote: $('selected-note'),
    ranges: CHANNELS.map((c) => $(c + '-range')), numbers: CHANNELS.map((c) => $(c + '-number')),
    undo: $('undo'), redo: $('redo'), revert: $('revert'), install: $('install'),
    saveOriginal: $('save-original'), savePalette: $('save-palette'), copy: $('copy-listing'),
    exports: { gpl: $('export-gpl'), pal: $('export-pal'), hex: $('export-hex') },
    targetFile: $('target-file'), paletteFile: $('palette-file'), language: $('language'),
  };

  // Every change of the colours goes through here, so each is one step to
  // undo.
  // The colours last opened, downloaded or installed: leaving the page with
  // others, unsaved edits, is asked about first.
  let kept = null;
  function markKept() {
    kept = state.colours && Uint8Array.from(state.colours);
  }
  function unsaved() {
    return chosenColours() && kept && !same(state.colours, kept);
  }

  function setColours(next, merge) {
    if (state.colours && !merge) state.undo.push(state.colours);
    if (!merge) endEdit();
    state.redo = [];
    state.colours = Uint8Array.from(next);
    render();
  }

  function step(from, to) {
    endEdit();
    if (!from.length) return;
    to.push(state.colours);
    state.colours = from.pop();
    render();
  }

  // ---- Showing ------------------------------------------------------------

  function render() {
    const has = state.colours !== null;
    ui.workspace.hidden = !has;
    ui.install.disabled = !(has && state.exe);
    ui.revert.disabled = !(has && state.original);
    ui.saveOriginal.disabled = !state.original;
    ui.savePalette.disabled = !has;
    Object.values(ui.exports).forEach((b) => { b.disabled = !has; });
    ui.copy.disabled = !has;
    ui.undo.disabled = state.undo.length === 0;
    ui.redo.disabled = state.redo.length === 0;
    if (!has) return;
    renderSlots();
    renderSwatches();
    renderCodes();
    renderEditor();
    renderScreen();
    ui.listing.value = core.listing(state.colours);
  }

  function colourOf(k) {
    const c = state.colours;
    return [c[3 * k], c[3 * k + 1], c[3 * k + 2]];
  }

  function css(k) {
    return 'rgb(' + colourOf(k).map(shown).join(',') + ')';
  }

  // The files open, as patchers show them: name, size, where VQ.EXE's
  // palette block is, and its SHA-256 before and after the install.
  function renderSlots() {
    const exe = $('exe-slot');
    exe.hidden = !state.exe;
    if (state.exe) {
      const e = state.exe;
      exe.textContent = words().exe_slot({ name: e.name, size: e.bytes.length, at: e.blockAt, sha: e.sha }) +
        (e.installedSha ? '. ' + words().installed_slot(e.installedSha) : '');
    }
    const palette = $('palette-slot');
    palette.hidden = !state.paletteOpened;
    if (state.paletteOpened) palette.textContent = words().palette_slot(state.paletteOpened);
  }

  // The SHA-256 of `bytes` in hex, given to `done` where the browser has it.
  function sha256(bytes, done) {
    if (!(window.crypto && crypto.subtle)) return;
    crypto.subtle.digest('SHA-256', bytes).then((d) => done([...new Uint8Array(d)].map(hex2).join('')), () => {});
  }

  // A colour typed as a code: #rgb, each digit a level, or #rrggbb, each
  // 0-255 value the nearest level (v/17 rounded, as rid-make takes it).
  function typedColour(text) {
    const t = text.trim().replace(/^#/, '');
    if (/^[0-9a-f]{3}$/i.test(t)) return [...t].map((d) => parseInt(d, 16));
    if (/^[0-9a-f]{6}$/i.test(t)) return [0, 2, 4].map((i) => Math.round(parseInt(t.slice(i, i + 2), 16) / 17));
    return null;
  }

  // Each colour's code, #rgb; a value past f shows as f, as the program
  // shows it.
  function renderCodes() {
    const codes = $('codes');
    if (!codes.children.length) {
      for (let k = 0; k < 16; k++) {
        const label = document.createElement('label');
        label.textContent = DIGITS[k];
        const input = document.createElement('input');
        input.type = 'text';
        input.id = `colour-${k}`;
        input.spellcheck = false;
        input.autocomplete = 'off';
        input.maxLength = 7;
        input.addEventListener('change', () => {
          const c = typedColour(input.value);
          input.setAttribute('aria-invalid', String(!c));
          if (!c) return;
          const next = Uint8Array.from(state.colours);
          next.set(c, 3 * k);
          if (!same(next, state.colours)) setColours(next);
          else renderCodes();
        });
        label.appendChild(input);
        codes.appendChild(label);
      }
    }
    [...codes.querySelectorAll('input')].forEach((input, k) => {
      input.setAttribute('aria-label', words().code_label(DIGITS[k]));
      if (document.activeElement === input && input.getAttribute('aria-invalid') === 'true') return;
      input.value = '#' + colourOf(k).map((v) => Math.min(v, BRIGHTEST).toString(16)).join('');
      input.removeAttribute('aria-invalid');
    });
  }

  function renderSwatches() {
    if (!ui.swatches.children.length) {
      for (let k = 0; k < 16; k++) {
        const b = document.createElement('button');
        b.type = 'button';
        b.className = 'swatch';
        b.setAttribute('role', 'radio');
        b.dataset.index = k;
        b.innerHTML = '<span class="chip"></span><span class="label"></span>';
        b.addEventListener('click', () => select(k, true));
        ui.swatches.appendChild(b);
      }
    }
    [...ui.swatches.children].forEach((b, k) => {
      const values = colourOf(k);
      b.querySelector('.chip').style.background = css(k);
      const label = b.querySelector('.label');
      const index = document.createElement('span');
      index.className = 'index';
      index.textContent = DIGITS[k];
      label.replaceChildren(index);
      values.forEach((v, c) => {
        const span = document.createElement('span');
        span.textContent = hex2(v) + (v > BRIGHTEST ? '!' : '');
        if (v > BRIGHTEST) span.className = 'over';
        label.append(' ', span);
      });
      b.setAttribute('aria-label', words().swatch(DIGITS[k], ...values.map((v) => hex2(v) + (v > BRIGHTEST ? ' !' : ''))));
      b.setAttribute('aria-checked', String(k === state.selected));
      b.tabIndex = k === state.selected ? 0 : -1;
    });
  }

  function renderEditor() {
    const k = state.selected;
    const values = colourOf(k);
    ui.selectedIndex.textContent = DIGITS[k];
    ui.selectedChip.style.background = css(k);
    const picker = $('picker');
    if (document.activeElement !== picker) picker.value = '#' + values.map((v) => hex2(shown(v))).join('');
    values.forEach((v, c) => {
      const level = Math.min(v, BRIGHTEST);
      // Leave a field alone while someone types into it.
      if (document.activeElement !== ui.numbers[c] || typedLevel(ui.numbers[c].value) !== v) ui.numbers[c].value = level.toString(16);
      ui.ranges[c].value = level;
      ui.ranges[c].setAttribute('aria-valuetext', v > BRIGHTEST ? hex2(v) + ' !' : String(level));
    });
    const over = values.map((v, c) => (v > BRIGHTEST ? words()[CHANNELS[c]] : null)).filter(Boolean);
    ui.selectedNote.textContent = over.length ? words().over_note(over.join(lang === 'ja' ? '・' : ', ')) : '';
  }

  // The program's screen in mode 13h: after the mode is set every pixel is
  // colour 0, bars of colours 0-15 fill rows 16-199, 20 pixels each, and each
  // bar's number is drawn from an 8x8 font in colour 15, its cell at row 4,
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

  const screenIndices = (() => {
    const pixels = new Uint8Array(320 * 200);
    for (let y = 16; y < 200; y++) {
      for (let x = 0; x < 320; x++) pixels[y * 320 + x] = Math.floor(x / 20);
    }
    for (let k = 0; k < 16; k++) {
      GLYPHS[DIGITS[k]].forEach((row, dy) => {
        for (let dx = 0; dx < 8; dx++) {
          if (row[dx] === '#') pixels[(4 + dy) * 320 + 20 * k + 6 + dx] = 15;
        }
      });
    }
    return pixels;
  })();

  const screenContext = ui.screen.getContext('2d');
  const screenImage = screenContext.createImageData(320, 200);

  // Whole multiples of the program's pixels keep them square and crisp;
  // only a window narrower than 320 pixels gets a smaller picture.
  function fitScreen() {
    const box = ui.screen.parentElement;
    const padding = parseFloat(getComputedStyle(box).paddingLeft) + parseFloat(getComputedStyle(box).paddingRight);
    const room = box.clientWidth - padding - 2; // less the canvas's border
    const scale = Math.max(1, Math.floor(room / 320));
    ui.screen.style.width = 320 * scale + 2 + 'px';
  }

  // While compare is held, VQ.EXE's own colours.
  let comparing = false;
  function renderScreen() {
    const rgba = screenImage.data;
    const colours = comparing && state.original ? state.original : state.colours;
    for (let i = 0; i < screenIndices.length; i++) {
      const k = screenIndices[i] * 3;
      rgba[4 * i] = shown(colours[k]);
      rgba[4 * i + 1] = shown(colours[k + 1]);
      rgba[4 * i + 2] = shown(colours[k + 2]);
      rgba[4 * i + 3] = 255;
    }
    screenContext.putImageData(screenImage, 0, 0);
  }

  // A message of the core: its Japanese text as the programs write it, with
  // the file's name in place, and what it means in the page's language.
  // `target`, where given, is the file the message's "VQ.exe" stands for,
  // named before the meaning.
  function showCore(id, name, target) {
    state.lastMessage = { kind: 'core', id, name, target };
    const messageName = core.name(id);
    const ok = core.succeeded(id);
    const text = core.text(id).replace('%s', name || '').trim();
    const meaning = (target ? target + ': ' : '') + (words().meanings[messageName] || words().other_meaning);
    ui.message.className = ok ? 'good' : 'bad';
    ui.message.dataset.message = messageName;
    const line = document.createElement('p');
    line.className = 'core';
    line.lang = 'ja';
    line.textContent = text;
    const explained = document.createElement('p');
    explained.textContent = meaning;
    ui.message.replaceChildren(line, explained);
    revealAnswer();
  }

  // The one message, moved to the end of the section whose action it
  // answers, so that the answer shows where the user is looking.
  let reveal = false;
  function beside(element) {
    const section = element.closest('section');
    if (section && ui.message.parentNode !== section) section.append(ui.message);
    reveal = true;
  }

  // Scrolls the answer into sight once it is written, where an action asked.
  function revealAnswer() {
    if (reveal) ui.message.scrollIntoView({ block: 'nearest' });
    reveal = false;
  }

  // A note of the page's own, kept as a key so a language switch redoes it.
  function showNote(key, arg, tone) {
    state.lastMessage = { kind: 'note', key, arg, tone };
    const w = words()[key];
    const p = document.createElement('p');
    p.textContent = typeof w === 'function' ? w(arg) : w;
    ui.message.className = tone || '';
    delete ui.message.dataset.message;
    ui.message.replaceChildren(p);
    if (key === 'vga_levels') ui.message.append(divideButton());
    if ((key === 'opened_exe' || key === 'opened_exe_kept') && state.original) ui.message.append(offerButton());
    revealAnswer();
  }

  function showLast() {
    const m = state.lastMessage;
    if (!m) return;
    if (m.kind === 'core') showCore(m.id, m.name, m.target);
    else showNote(m.key, m.arg, m.tone);
  }

  function applyLanguage() {
    document.documentElement.lang = lang;
    document.querySelectorAll('[data-text]').forEach((el) => {
      el.textContent = words()[el.dataset.text];
    });
    document.querySelectorAll('[data-text-label]').forEach((el) => {
      el.setAttribute('aria-label', words()[el.dataset.textLabel]);
    });
    ui.numbers.forEach((el) => el.setAttribute('aria-label', words()[el.dataset.label]));
    ui.language.textContent = words().other_language;
    ui.language.lang = words().other_language_name;
    document.title = words().title;
    showLast();
    render();
  }

  // ---- Acting -------------------------------------------------------------

  function select(k, focus) {
    endEdit();
    state.selected = (k + 16) % 16;
    render();
    if (focus) ui.swatches.children[state.selected].focus();
  }

  function setChannel(c, value) {
    const v = Math.max(0, Math.min(BRIGHTEST, Math.round(Number(value))));
    if (Number.isNaN(v)) return;
    const i = 3 * state.selected + c;
    if (state.colours[i] === v) return;
    const next = Uint8Array.from(state.colours);
    next[i] = v;
    // A drag of a slider or the digits typed into a field make one step.
    setColours(next, state.editing === i);
    state.editing = i;
  }

  // The offer beside a VGA palette's note: each value divided by 4, as one
  // step to undo.
  function divideButton() {
    const b = document.createElement('button');
    b.type = 'button';
    b.id = 'divide-levels';
    b.textContent = words().divide_levels;
    b.addEventListener('click', () => {
      setColours(state.colours.map((v) => v >> 2));
      showNote('divided', null, 'good');
    });
    return b;
  }

  // Before the first install, the offer to keep VQ.EXE's own colours.
  function offerButton() {
    const b = document.createElement('button');
    b.type = 'button';
    b.id = 'offer-original';
    b.textContent = words().offer_original;
    b.addEventListener('click', () => ui.saveOriginal.click());
    return b;
  }

  function endEdit() {
    state.editing = null;
  }

  // Reading a file takes a turn of the event loop, longer for a large one;
  // the message is busy until every read has ended. Of two files opened for
  // the same slot, the last opened wins, whichever is read first.
  const opened = { exe: 0, palette: 0 };
  let reads = 0;
  async function reading(slot, file, use, unreadable) {
    const ticket = ++opened[slot];
    reads++;
    ui.message.setAttribute('aria-busy', 'true');
    try {
      let bytes;
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch (e) {
        // Gone or not allowed since it was chosen: as the programs say of a
        // file they cannot read.
        if (ticket === opened[slot]) showCore(core.id(unreadable), file.name);
        return;
      }
      if (ticket === opened[slot]) use(bytes);
    } finally {
      if (--reads === 0) ui.message.removeAttribute('aria-busy');
    }
  }

  function openExe(file) {
    beside(ui.targetFile);
    return reading('exe', file, (bytes) => useExe(file, bytes), 'target_unreadable');
  }

  function openPalette(file) {
    beside(ui.targetFile);
    return reading('palette', file, (bytes) => usePalette(file, bytes), 'palette_unreadable');
  }

  // Colours the user loaded or edited, rather than a VQ.EXE's own as opened.
  function chosenColours() {
    return state.colours && !(state.original && same(state.colours, state.original));
  }

  // A VQ.EXE that cannot be used leaves what was open as it was. One that
  // can keeps the colours the user chose; its own become the original.
  function useExe(file, bytes) {
    const found = core.find(bytes);
    if (!core.succeeded(found.id)) {
      showCore(found.id, file.name, file.name);
      return;
    }
    const keep = chosenColours();
    const exe = { name: file.name, bytes, blockAt: found.blockAt };
    state.exe = exe;
    sha256(bytes, (sha) => {
      exe.sha = sha;
      if (state.colours) renderSlots();
    });
    state.original = found.rgb;
    if (keep) {
      render();
      return showNote('opened_exe_kept', file.name, 'good');
    }
    setColours(found.rgb);
    markKept();
    showNote('opened_exe', file.name, 'good');
  }

  // Text: printable bytes, tabs, line ends and the escapes of a swatch.
  function isText(bytes) {
    return bytes.every((b) => b >= 0x20 || b === 0x09 || b === 0x0a || b === 0x0d || b === 0x1b);
  }

  // `named`: the palette's name is taken from the file's.
  function usePalette(file, bytes, named = true) {
    // Told by content, whatever the name: text as rid-make reads a list,
    // anything else as rid reads a palette file.
    const binary = !isText(bytes);
    const got = binary ? core.readPalette(bytes) : core.readList(bytes);
    if (!core.succeeded(got.id)) {
      // The core gives a line for a refusal that names one.
      const named = !binary && got.line > 0 ? file.name + ':' + got.line : file.name;
      showCore(got.id, named);
      return;
    }
    const base = file.name.replace(/\.[^.]*$/, '').replace(/[^A-Za-z0-9_-]/g, '').slice(0, 8);
    if (named && base) ui.name.value = base.toUpperCase();
    state.paletteOpened = { name: file.name, size: bytes.length };
    setColours(got.rgb);
    markKept();
    // A VGA's palette holds 0 to 63: shown as it is, most of it would be
    // white. Said, with the division offered, never done unasked.
    const max = Math.max(...got.rgb);
    if (binary && max > BRIGHTEST && max <= 63) {
      let over = 0;
      for (let k = 0; k < 48; k += 3) if (got.rgb.slice(k, k + 3).some((v) => v > BRIGHTEST)) over++;
      return showNote('vga_levels', { name: file.name, max, over }, 'bad');
    }
    showNote('opened_palette', file.name, 'good');
  }

  function openFiles(files) {
    // The palette last, so a VQ.EXE dropped with it does not replace it.
    const list = [...files].sort((a, b) => (/\.exe$/i.test(b.name) ? 1 : 0) - (/\.exe$/i.test(a.name) ? 1 : 0));
    return list.reduce((done, f) => done.then(() => (/\.exe$/i.test(f.name) ? openExe(f) : openPalette(f))), Promise.resolve());
  }

  function download(bytes, name, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type: type || 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    a.hidden = true;
    document.body.appendChild(a);
    a.click();
    a.remove();
    // The download has its own copy by the next turn; the URL is not kept.
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  // The name typed, as a DOS name: up to 8 letters, digits, - or _, in
  // upper case, with .RGB; whether it had to change more than that.
  function paletteName() {
    const typed = ui.name.value.trim().replace(/\.rgb$/i, '');
    const base = typed.replace(/[^A-Za-z0-9_-]/g, '').slice(0, 8).toUpperCase();
    return { name: (base || 'PALETTE') + '.RGB', changed: base !== typed.toUpperCase(), typed: ui.name.value.trim() };
  }

  function install() {
    beside(ui.install);
    if (!state.exe) return showNote('no_exe', null, 'bad');
    // VQ.EXE's own colours were found as it opened.
    if (same(state.colours, state.original)) return showNote('unchanged', state.exe.name, 'bad');
    const patched = core.patch(Uint8Array.from(state.exe.bytes), state.colours);
    showCore(patched.id, state.exe.name);
    if (core.succeeded(patched.id)) {
      download(patched.exe, state.exe.name);
      markKept();
      const exe = state.exe;
      sha256(patched.exe, (sha) => {
        exe.installedSha = sha;
        renderSlots();
      });
    }
  }

  // The colours as the text formats rid-make reads back into the same 48
  // bytes: each level k written as k*17, which it divides by 17 again.
  const EXPORTS = {
    gpl: (name, rgb) => `GIMP Palette\nName: ${name}\nColumns: 4\n#\n` +
      rgb.map((c, k) => c.map((v) => String(v).padStart(3)).join(' ') + `\tColour ${DIGITS[k]}\n`).join(''),
    pal: (name, rgb) => 'JASC-PAL\r\n0100\r\n16\r\n' + rgb.map((c) => c.join(' ') + '\r\n').join(''),
    hex: (name, rgb) => rgb.map((c) => '#' + c.map(hex2).join('') + '\n').join(''),
  };
  function exportAs(kind, button) {
    beside(button);
    if (!state.colours) return showNote('no_colours', null, 'bad');
    if (state.colours.some((v) => v > BRIGHTEST)) return showNote('no_export', null, 'bad');
    const rgb = [];
    for (let k = 0; k < 48; k += 3) rgb.push([...state.colours.slice(k, k + 3)].map((v) => v * 17));
    const base = paletteName().name.replace(/\.RGB$/, '');
    const name = `${base}.${kind}`;
    download(new TextEncoder().encode(EXPORTS[kind](base, rgb)), name, 'text/plain');
    markKept();
    showNote('saved', name, 'good');
  }

  async function copyListing() {
    beside(ui.copy);
    if (!state.colours) return showNote('no_colours', null, 'bad');
    try {
      await navigator.clipboard.writeText(ui.listing.value);
      showNote('copied', null, 'good');
    } catch (e) {
      ui.listing.focus();
      ui.listing.select();
      let copied = false;
      try {
        copied = document.execCommand('copy');
      } catch (ignored) {
        copied = false;
      }
      showNote(copied ? 'copied' : 'copy_selected', null, copied ? 'good' : '');
    }
  }

  function wire() {
    ui.targetFile.addEventListener('change', () => {
      if (ui.targetFile.files.length) openExe(ui.targetFile.files[0]);
      ui.targetFile.value = '';
    });
    ui.paletteFile.addEventListener('change', () => {
      if (ui.paletteFile.files.length) openPalette(ui.paletteFile.files[0]);
      ui.paletteFile.value = '';
    });
    window.addEventListener('beforeunload', (e) => {
      if (!unsaved()) return;
      e.preventDefault();
      e.returnValue = '';
    });
    // A picked colour snaps to the nearest levels, as rid-make takes one.
    $('picker').addEventListener('input', (e) => {
      const c = typedColour(e.target.value);
      if (!c || !state.colours) return;
      const next = Uint8Array.from(state.colours);
      next.set(c, 3 * state.selected);
      setColours(next, state.editing === 'picker');
      state.editing = 'picker';
    });
    $('picker').addEventListener('change', endEdit);

    // The sample palettes, built in: one chosen opens as its file would.
    const presets = $('presets');
    Object.keys(RID_PRESETS).sort().forEach((name) => {
      const option = document.createElement('option');
      option.value = name;
      option.textContent = name + '.RGB';
      presets.appendChild(option);
    });
    presets.addEventListener('change', () => {
      const hex = RID_PRESETS[presets.value];
      if (!hex) return;
      beside(presets);
      usePalette({ name: presets.value + '.RGB' }, Uint8Array.from(hex.match(/../g).map((h) => parseInt(h, 16))));
      presets.value = '';
    });

    // A list of colours pasted anywhere but into a field opens as a palette.
    document.addEventListener('paste', (e) => {
      const t = e.target;
      if (t && (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA')) return;
      const text = e.clipboardData && e.clipboardData.getData('text/plain');
      if (!text) return;
      e.preventDefault();
      beside(ui.paletteFile);
      usePalette({ name: words().pasted }, new TextEncoder().encode(text), false);
    });
    document.addEventListener('dragover', (e) => {
      e.preventDefault();
      document.body.classList.add('dragging');
    });
    document.addEventListener('dragleave', (e) => {
      if (!e.relatedTarget) document.body.classList.remove('dragging');
    });
    document.addEventListener('drop', (e) => {
      e.preventDefault();
      document.body.classList.remove('dragging');
      if (e.dataTransfer && e.dataTransfer.files.length) openFiles(e.dataTransfer.files);
    });

    ui.swatches.addEventListener('keydown', (e) => {
      // Up and down go a row, however many the width allows.
      const top = ui.swatches.children[0].offsetTop;
      const columns = [...ui.swatches.children].filter((b) => b.offsetTop === top).length;
      const moves = { ArrowRight: 1, ArrowLeft: -1, ArrowDown: columns, ArrowUp: -columns };
      if (e.key in moves) {
        e.preventDefault();
        select(Math.max(0, Math.min(15, state.selected + moves[e.key])), true);
      } else if (e.key === 'Home' || e.key === 'End') {
        e.preventDefault();
        select(e.key === 'Home' ? 0 : 15, true);
      }
    });

    // A drag is one step, and so is a run of arrow presses on one slider:
    // the step ends when the slider is let go of, or left.
    ui.ranges.forEach((el, c) => {
      let keyed = false;
      el.addEventListener('keydown', () => { keyed = true; });
      el.addEventListener('pointerdown', () => {
        keyed = false;
        endEdit();
      });
      el.addEventListener('input', () => setChannel(c, el.value));
      el.addEventListener('change', () => {
        if (!keyed) endEdit();
      });
      el.addEventListener('blur', () => {
        keyed = false;
        endEdit();
      });
    });
    ui.numbers.forEach((el, c) => {
      el.addEventListener('input', () => {
        const v = typedLevel(el.value);
        if (!Number.isNaN(v)) setChannel(c, v);
      });
      el.addEventListener('change', () => {
        endEdit();
        renderEditor();
      });
    });

    ui.undo.addEventListener('click', () => step(state.undo, state.redo));
    ui.redo.addEventListener('click', () => step(state.redo, state.undo));
    ui.revert.addEventListener('click', () => {
      beside(ui.revert);
      if (!state.original) return;
      setColours(state.original);
      showNote('reverted', null, 'good');
    });
    document.addEventListener('keydown', (e) => {
      if (!(e.ctrlKey || e.metaKey) || e.altKey || !state.colours) return;
      // A text field keeps its own undo.
      if (e.target === ui.name) return;
      const key = e.key.toLowerCase();
      if (key === 'z' && !e.shiftKey) {
        e.preventDefault();
        step(state.undo, state.redo);
      } else if (key === 'y' || (key === 'z' && e.shiftKey)) {
        e.preventDefault();
        step(state.redo, state.undo);
      }
    });

    // The buttons are disabled while there is nothing to save; a click that
    // comes anyway is refused rather than answered with an empty file.
    ui.savePalette.addEventListener('click', () => {
      beside(ui.savePalette);
      if (!state.colours) return showNote('no_colours', null, 'bad');
      const { name, changed, typed } = paletteName();
      download(state.colours, name);
      markKept();
      if (changed) showNote('saved_as', { name, typed }, 'good');
      else showNote('saved', name, 'good');
    });
    ui.saveOriginal.addEventListener('click', () => {
      beside(ui.saveOriginal);
      if (!state.original) return showNote('no_exe', null, 'bad');
      download(state.original, 'ORIGINAL.RGB');
      showNote('saved', 'ORIGINAL.RGB', 'good');
    });
    ui.copy.addEventListener('click', copyListing);
    const compare = $('compare');
    const hold = (on) => {
      if (comparing === on) return;
      comparing = on;
      compare.setAttribute('aria-pressed', String(on));
      if (state.colours) renderScreen();
    };
    compare.addEventListener('pointerdown', () => hold(true));
    ['pointerup', 'pointerleave', 'pointercancel', 'blur'].forEach((e) => compare.addEventListener(e, () => hold(false)));
    compare.addEventListener('keydown', (e) => {
      if (e.key === ' ' || e.key === 'Enter') hold(true);
    });
    compare.addEventListener('keyup', () => hold(false));
    Object.entries(ui.exports).forEach(([kind, b]) => b.addEventListener('click', () => exportAs(kind, b)));
    new ResizeObserver(fitScreen).observe(ui.screen.parentElement);
    ui.install.addEventListener('click', install);
    ui.language.addEventListener('click', () => {
      lang = lang === 'ja' ? 'en' : 'ja';
      applyLanguage();
    });
  }

  function start() {
    wire();
    ui.targetFile.disabled = false;
    ui.paletteFile.disabled = false;
    showNote('waiting');
    applyLanguage();
    document.body.dataset.ready = 'true';
  }

  // Until the core is there, nothing can be opened.
  ui.targetFile.disabled = true;
  ui.paletteFile.disabled = true;
  showNote('loading');
  applyLanguage();
  // As --pre-js this runs before the core is there; as --post-js perhaps
  // after, where the core was made synchronously.
  if (Module.calledRun) {
    start();
  } else {
    const previous = Module.onRuntimeInitialized;
    Module.onRuntimeInitialized = function () {
      if (previous) previous();
      start();
    };
  }
})();
