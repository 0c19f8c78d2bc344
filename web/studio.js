// The page: its state, what the user's actions do, and the wiring of its
// elements to them. In the page's workers the same script serves the core
// instead (worker.js).
studio.page = () => {
  'use strict';

  const { brightest, past, CHANNELS, same } = studio.colours;
  const core = studio.core;
  const words = () => studio.words.now();

  const state = {
    exe: null,          // { name, file, path, shown, choice, blockAt, sha, installedSha } of a VQ.EXE with a palette block
    choosing: null,     // { file, paths } of a disk image that holds several VQ.EXE
    paletteOpened: null, // { name, size } of the palette file last opened
    screen: null,       // the user's screenshot as the preview shows it (screen.js)
    original: null,     // VQ.EXE's own colours, file order r,g,b
    history: studio.history(),
    get colours() {
      return this.history.now;
    },
    selected: 0,
    comparing: false,   // compare held: the preview in VQ.EXE's own colours
    actualSize: false,  // the preview's screen seen 1:1, not fitted to its room
    lastMessage: null,  // shown again in the other language on a switch
  };

  const $ = (id) => document.getElementById(id);
  const ui = {
    workspace: $('workspace'), message: $('message'), swatches: $('swatches'), codes: $('codes'),
    screen: $('screen'), listing: $('listing'), name: $('palette-name'), picker: $('picker'),
    selectedIndex: $('selected-index'), selectedChip: $('selected-chip'), selectedNote: $('selected-note'),
    ranges: CHANNELS.map((c) => $(c + '-range')), numbers: CHANNELS.map((c) => $(c + '-number')),
    undo: $('undo'), redo: $('redo'), revert: $('revert'), install: $('install'),
    saveOriginal: $('save-original'), savePalette: $('save-palette'), copy: $('copy-listing'),
    exports: { gpl: $('export-gpl'), pal: $('export-pal'), hex: $('export-hex') },
    targetFile: $('target-file'), paletteFile: $('palette-file'), screenshotFile: $('screenshot-file'),
    language: $('language'), exeSlot: $('exe-slot'), exeChoice: $('exe-choice'), paletteSlot: $('palette-slot'),
    screenSlot: $('screen-slot'), actualSize: $('actual-size'), progress: $('progress'),
  };
  const progress = studio.progress(ui.progress, $('progress-said'));

  const view = studio.view(state, ui, {
    select,
    setColour,
    saveOriginal: () => saveOriginal(ui.saveOriginal),
    // One of a disk image's several VQ.EXE, chosen; the focus goes back to
    // the file's button as the choice leaves the page.
    choose(i) {
      const file = state.choosing.file;
      ui.targetFile.focus();
      return openExe(file, i);
    },
    // "I have saved it", under the answer to a download.
    haveSaved() {
      kept = offeredColours;
      view.showNote('saved_kept', null, 'good');
    },
    // The file that changed since it was opened, chosen again.
    openAgain: () => reopen.click(),
    // The offer beside a VGA palette's note: each value divided by 4, as
    // one step to undo.
    divide() {
      setColours(state.colours.map((v) => v >> 2));
      view.showNote('divided', null, 'good');
    },
  });

  // The colours last opened, or downloaded or installed and said by the
  // user to be saved: leaving the page with others, unsaved edits, is asked
  // about first. The page cannot know that a download was saved.
  let kept = null;
  let offeredColours = null;
  function markKept() {
    kept = state.colours && Uint8Array.from(state.colours);
  }
  function markOffered() {
    offeredColours = state.colours && Uint8Array.from(state.colours);
  }
  function unsaved() {
    return chosenColours() && kept && !same(state.colours, kept);
  }

  // Every change of the colours goes through here: each is one step to
  // undo, or, within the run `key` (a slider, a field, the picker), joins
  // the run's step.
  function setColours(next, key) {
    state.history.set(next, key);
    view.render();
  }
  function endEdit() {
    state.history.end();
  }
  function step(which) {
    if (state.history[which]()) view.render();
  }

  function select(k, focus) {
    endEdit();
    state.selected = (k + 16) % 16;
    view.render();
    if (focus) ui.swatches.children[state.selected].focus();
  }

  // Colour k as `c`; false when that changes nothing.
  function setColour(k, c, key) {
    const next = Uint8Array.from(state.colours);
    next.set(c, 3 * k);
    if (same(next, state.colours)) return false;
    setColours(next, key);
    return true;
  }

  function setChannel(c, value) {
    const v = Math.max(0, Math.min(brightest(), Math.round(Number(value))));
    if (Number.isNaN(v)) return;
    const i = 3 * state.selected + c;
    if (state.colours[i] === v) return;
    const next = Uint8Array.from(state.colours);
    next[i] = v;
    // A drag of a slider or the digits typed into a field make one step.
    setColours(next, i);
  }

  // A file is read in the worker, which takes a while for a large one; the
  // message is busy until every read has ended.
  let reads = 0;
  async function busy(work) {
    reads++;
    ui.message.setAttribute('aria-busy', 'true');
    try {
      return await work();
    } finally {
      if (--reads === 0) ui.message.removeAttribute('aria-busy');
    }
  }
  // Of two files opened for the same slot, the last opened wins, whichever
  // is read first; the reading of the one before, pointless now, stops.
  // `task` (progress.js) shows a long read, which the user may cancel:
  // what was open then stays as it was.
  const opened = { exe: 0, palette: 0, screen: 0 };
  const openTasks = {};
  function reading(slot, file, read, use, unreadable, task = null) {
    const ticket = ++opened[slot];
    if (openTasks[slot]) openTasks[slot].cancel(true);
    openTasks[slot] = task;
    return busy(async () => {
      let got;
      try {
        got = await read(task);
      } catch (e) {
        // Gone or not allowed since it was chosen: as the programs say of a
        // file they cannot read.
        if (ticket === opened[slot]) unreadable();
        return;
      }
      if (ticket !== opened[slot]) return;
      if (task && task.cancelled) return view.showNote('cancelled_read', file.name);
      use(got);
    });
  }
  const ask = studio.worker.ask;

  // The core's words for a file it was never given, which it cannot read:
  // `subject` as its messages name one, none for VQ.EXE itself.
  const unreadable = (subject, about, target) =>
    view.showCore({ id: core.id('unreadable'), said: core.say('unreadable', subject), about, target });

  // `file` is VQ.EXE or a disk image that holds it; `choice` picks one of
  // an image's several.
  function openExe(file, choice = -1, at = ui.targetFile) {
    view.beside(at);
    return reading('exe', file, (task) => ask('exe', { blob: file, name: file.name, choice }, task),
      (found) => useExe(file, found, choice), () => unreadable(null, 'exe', file.name),
      progress.start('read', file.name, file.size, ui.targetFile));
  }

  // The name the page's notes give the VQ.EXE inside an image, as the
  // core's messages do: IMAGE::PATH.
  const inImage = (file, paths) => (paths.length === 1 ? `${file.name}::${paths[0]}` : file.name);

  // `named`: the palette's name is taken from the file's.
  function openPalette(file, named = true, at = ui.paletteFile) {
    view.beside(at);
    return reading('palette', file, (task) => ask('palette', { blob: file, name: file.name }, task),
      (got) => usePalette(file, got, named), () => unreadable(file.name, 'palette'),
      progress.start('read', file.name, file.size, ui.paletteFile));
  }

  // Colours the user loaded or edited, rather than a VQ.EXE's own as opened.
  function chosenColours() {
    return state.colours && !(state.original && same(state.colours, state.original));
  }

  // A VQ.EXE that cannot be used leaves what was open as it was. One that
  // can keeps the colours the user chose; its own become the original.
  function useExe(file, found, choice) {
    if (found.changed) return changed(file.name, ui.targetFile);
    const about = found.paths.length ? 'image' : 'exe';
    if (core.name(found.id) === 'several_targets') {
      state.choosing = { file, paths: found.paths };
      view.render();
      view.showCore({ id: found.id, said: found.said, about, target: file.name });
      return;
    }
    state.choosing = null;
    if (!core.succeeded(found.id)) {
      view.render();
      view.showCore({ id: found.id, said: found.said, about, target: file.name });
      return;
    }
    const keep = chosenColours();
    const exe = { name: file.name, file, path: found.paths[0] || '', shown: inImage(file, found.paths), choice,
      blockAt: found.blockAt, hashes: [] };
    if (state.exe) state.exe.hashes.forEach((t) => t.cancel(true));
    state.exe = exe;
    hash(exe, file, 'hash', (sha) => { exe.sha = sha; });
    state.original = found.rgb;
    if (keep) {
      view.render();
      return view.showNote('opened_exe_kept', exe.shown, 'good');
    }
    setColours(found.rgb);
    markKept();
    view.showNote('opened_exe', exe.shown, 'good');
  }

  // The SHA-256 of `blob`, a copy of `exe`, given to `put` once worked out,
  // or false where it was cancelled; the hash of an earlier copy of the
  // same kind (an earlier install's), pointless now, stops.
  function hash(exe, blob, kind, put) {
    exe.hashes.filter((t) => t.kind === kind).forEach((t) => t.cancel(true));
    const task = progress.start(kind, exe.name, blob.size, ui.targetFile);
    exe.hashes = exe.hashes.filter((t) => t.kind !== kind).concat(task);
    ask('sha256', blob, task).then((sha) => {
      if (!exe.hashes.includes(task)) return;
      put(typeof sha === 'string' ? sha : false);
      view.render();
    }, () => {});
  }

  function usePalette(file, got, named) {
    if (got.changed) return changed(file.name, ui.paletteFile);
    if (got.refused) return view.showNote('not_a_palette', { name: file.name, kind: got.refused }, 'bad');
    if (!core.succeeded(got.id)) {
      view.showCore({ id: got.id, said: got.said, about: 'palette' });
      return;
    }
    const base = file.name.replace(/\.[^.]*$/, '').replace(/[^A-Za-z0-9_-]/g, '').slice(0, 8);
    if (named && base) ui.name.value = base.toUpperCase();
    state.paletteOpened = { name: file.name, size: file.size };
    setColours(got.rgb);
    markKept();
    // A VGA's palette holds 0 to 63: shown as it is, most of it would be
    // white. Said, with the division offered, never done unasked.
    const max = Math.max(...got.rgb);
    if (got.binary && past(max) && max <= 63) {
      let over = 0;
      for (let k = 0; k < 48; k += 3) if (got.rgb.slice(k, k + 3).some(past)) over++;
      return view.showNote('vga_levels', { name: file.name, max, over }, 'bad');
    }
    view.showNote('opened_palette', file.name, 'good');
  }

  // A screenshot's pixels as the browser decodes them, values as stored:
  // no colour management, no premultiplied alpha.
  async function decoded(file) {
    // Neko Project II saves BMP or GIF, DOSBox-X PNG: the kind tells their ways
    // of showing levels apart where the pixels cannot.
    const form = core.pictureForm(new Uint8Array(await file.slice(0, 8).arrayBuffer()));
    const likely = form === 'bmp' || form === 'gif' ? 'k17' : 'dosbox_x';
    const bitmap = await createImageBitmap(file, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const context = canvas.getContext('2d', { willReadFrequently: true });
    context.drawImage(bitmap, 0, 0);
    bitmap.close();
    return { image: context.getImageData(0, 0, canvas.width, canvas.height), likely };
  }

  // The user's screenshot of the program, matched to VQ.EXE's own colours.
  function openScreenshot(file, at = ui.screenshotFile) {
    view.beside(at);
    if (!state.original) return view.showNote('screenshot_needs_exe', null, 'bad');
    return reading('screen', file, () => decoded(file), (got) => useScreenshot(file, got),
      () => view.showNote('screenshot_unreadable', file.name, 'bad'));
  }

  function useScreenshot(file, { image, likely }) {
    const width = image.width;
    const height = image.height;
    const read = studio.screen.read(image.data, width, height, state.original, likely);
    if (!read.ok) return view.showNote('screenshot_far', { name: file.name, percent: Math.round(100 * read.matched) }, 'bad');
    state.screen = { name: file.name, width, height, indices: read.indices, base: image.data, table: read.table };
    view.applyLanguage();
    // Below nearly all, the picture was scaled or smoothed: its blended
    // pixels are none of the colours.
    const note = { name: file.name, table: read.table, alike: read.alike, percent: Math.floor(100 * read.matched),
      blended: read.matched < 0.99 };
    view.showNote('screenshot_read', note, read.alike.length || note.blended ? '' : 'good');
  }

  // Dropped files, by what each is, by content alone, never the browser's
  // type: VQ.EXE or a disk image as the core tells one, else a picture by
  // its signature, else a palette. VQ.EXE first, so that a palette dropped
  // with it is not replaced by its colours; pictures last, matched to its
  // colours. Each answer shows in the section `at` where the files were
  // dropped, where the user is looking. Busy from the drop on, while the
  // core looks at each.
  function openFiles(files, at) {
    const list = [...files];
    const rank = { image: 0, program: 0, unknown_image: 0, picture: 2 };
    const open = [(f) => openExe(f, -1, at), (f) => openPalette(f, true, at), (f) => openScreenshot(f, at)];
    return busy(async () => {
      const kinds = await Promise.all(list.map(async (f) => {
        const kind = await ask('kind', { blob: f, name: f.name }).catch(() => null);
        return kind in rank ? rank[kind] : 1;
      }));
      // Of several VQ.EXE, or several pictures, only the last is opened,
      // and the answer says so.
      const last = (kind) => list.filter((f, i) => kinds[i] === kind);
      const order = list.map((f, i) => i).filter((i) => kinds[i] === 1 || last(kinds[i]).pop() === list[i])
        .sort((a, b) => kinds[a] - kinds[b]);
      for (const i of order) await open[kinds[i]](list[i]);
      for (const kind of [0, 2]) {
        const names = last(kind).map((f) => f.name);
        if (names.length > 1) view.showAlso('several_dropped', { used: names[names.length - 1], names });
      }
    });
  }

  function download(blob, name) {
    const url = URL.createObjectURL(blob);
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    a.hidden = true;
    document.body.appendChild(a);
    a.click();
    a.remove();
    // The download has its own hold of the bytes by the next turn; the URL
    // is not kept.
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }
  const bytes = (b) => new Blob([b], { type: 'application/octet-stream' });

  // The name typed, as a DOS name: up to 8 letters, digits, - or _, in
  // upper case, with .RGB; whether it had to change more than that.
  function paletteName() {
    const typed = ui.name.value.trim().replace(/\.rgb$/i, '');
    const base = typed.replace(/[^A-Za-z0-9_-]/g, '').slice(0, 8).toUpperCase();
    return { name: (base || 'PALETTE') + '.RGB', changed: base !== typed.toUpperCase(), typed: ui.name.value.trim() };
  }

  function saveOriginal(button) {
    view.beside(button);
    if (!state.original) return view.showNote('no_exe', null, 'bad');
    download(bytes(state.original), 'ORIGINAL.RGB');
    view.showNote('saved', 'ORIGINAL.RGB', 'good');
  }

  // The installed VQ.EXE is made of the opened file's own slices around
  // the bytes the core wrote: nothing of it is copied.
  let installing = false;
  // The chooser that opens again a file changed since it was opened.
  let reopen = ui.targetFile;
  function changed(name, input) {
    reopen = input;
    view.showNote('changed', name, 'bad');
  }
  async function install() {
    view.beside(ui.install);
    if (state.choosing) return view.showNote('choose_first', state.choosing.file.name, 'bad');
    if (!state.exe) return view.showNote('no_exe', null, 'bad');
    // A second press while the first is at work would download twice.
    if (installing) return;
    installing = true;
    try {
      await installExe();
    } finally {
      installing = false;
    }
  }
  async function installExe() {
    // VQ.EXE's own colours were found as it opened.
    const exe = state.exe;
    const about = exe.path ? 'image' : 'exe';
    if (same(state.colours, state.original)) return view.showNote('unchanged', exe.shown, 'bad');
    let patched;
    const task = progress.start('install', exe.name, exe.file.size, ui.install);
    try {
      patched = await ask('patch', { blob: exe.file, name: exe.name, rgb: Uint8Array.from(state.colours), choice: exe.choice },
        task);
    } catch (e) {
      return unreadable(exe.path ? exe.shown : null, about, exe.name);
    }
    // Whatever the worker had done by then, nothing is offered.
    if (task.cancelled) return view.showNote('cancelled_install', exe.name);
    if (patched.changed) return changed(exe.name, ui.targetFile);
    view.showCore({ id: patched.id, said: patched.said, about });
    if (!core.succeeded(patched.id)) return;
    const installed = studio.worker.written(exe.file, patched.writes);
    download(installed, exe.name);
    markOffered();
    exe.installed = true;
    exe.installedSha = null;
    view.render();
    hash(exe, installed, 'hash_installed', (sha) => { exe.installedSha = sha; });
  }

  function exportAs(kind, button) {
    view.beside(button);
    if (!state.colours) return view.showNote('no_colours', null, 'bad');
    const base = paletteName().name.replace(/\.RGB$/, '');
    const text = studio.colours.written(kind, base, state.colours);
    if (text === null) return view.showNote('no_export', null, 'bad');
    const name = `${base}.${kind}`;
    download(new Blob([text], { type: 'text/plain' }), name);
    markOffered();
    view.showNote('saved', name, 'good');
  }

  async function copyListing() {
    view.beside(ui.copy);
    if (!state.colours) return view.showNote('no_colours', null, 'bad');
    try {
      await navigator.clipboard.writeText(ui.listing.value);
      view.showNote('copied', null, 'good');
    } catch (e) {
      ui.listing.focus();
      ui.listing.select();
      let copied = false;
      try {
        copied = document.execCommand('copy');
      } catch (ignored) {
        copied = false;
      }
      view.showNote(copied ? 'copied' : 'copy_selected', null, copied ? 'good' : '');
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
    studio.picturePalette.wire({ input: $('picture-file'), decoded, note: view.showNote,
      use(file, rgb, key) {
        state.paletteOpened = { name: file.name, size: file.size };
        setColours(rgb);
        markKept();
        view.showNote(key, file.name, 'good');
      } });
    ui.screenshotFile.addEventListener('change', () => {
      if (ui.screenshotFile.files.length) openScreenshot(ui.screenshotFile.files[0]);
      ui.screenshotFile.value = '';
    });
    window.addEventListener('beforeunload', (e) => {
      if (!unsaved()) return;
      e.preventDefault();
      e.returnValue = '';
    });
    // A picked colour snaps to the nearest levels, as rid-make takes one.
    ui.picker.addEventListener('input', (e) => {
      const c = studio.colours.typed(e.target.value);
      if (c && state.colours) setColour(state.selected, c, 'picker');
    });
    ui.picker.addEventListener('change', endEdit);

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
      view.beside(presets);
      openPalette(new File([Uint8Array.from(hex.match(/../g).map((h) => parseInt(h, 16)))], presets.value + '.RGB'));
      presets.value = '';
    });

    // A list of colours pasted anywhere but into a field opens as a palette.
    document.addEventListener('paste', (e) => {
      const t = e.target;
      if (t && (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA')) return;
      const text = e.clipboardData && e.clipboardData.getData('text/plain');
      if (!text) return;
      e.preventDefault();
      openPalette(new File([text], words().pasted), false);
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
      // Answered in the section dropped on; elsewhere, where the message is.
      const at = (e.target instanceof Element && e.target.closest('section')) || ui.message;
      if (e.dataTransfer && e.dataTransfer.files.length) openFiles(e.dataTransfer.files, at);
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
        const v = studio.colours.typedLevel(el.value);
        if (!Number.isNaN(v)) setChannel(c, v);
      });
      el.addEventListener('change', () => {
        endEdit();
        view.render();
      });
    });

    ui.undo.addEventListener('click', () => step('undo'));
    ui.redo.addEventListener('click', () => step('redo'));
    ui.revert.addEventListener('click', () => {
      view.beside(ui.revert);
      if (!state.original) return;
      setColours(state.original);
      view.showNote('reverted', null, 'good');
    });
    document.addEventListener('keydown', (e) => {
      if (!(e.ctrlKey || e.metaKey) || e.altKey || !state.colours) return;
      // A text field keeps its own undo.
      if (e.target === ui.name) return;
      const key = e.key.toLowerCase();
      if (key === 'z' && !e.shiftKey) {
        e.preventDefault();
        step('undo');
      } else if (key === 'y' || (key === 'z' && e.shiftKey)) {
        e.preventDefault();
        step('redo');
      }
    });

    // The buttons are disabled while there is nothing to save; a click that
    // comes anyway is refused rather than answered with an empty file.
    ui.savePalette.addEventListener('click', () => {
      view.beside(ui.savePalette);
      if (!state.colours) return view.showNote('no_colours', null, 'bad');
      const { name, changed, typed } = paletteName();
      download(bytes(state.colours), name);
      markOffered();
      if (changed) view.showNote('saved_as', { name, typed }, 'good');
      else view.showNote('saved', name, 'good');
    });
    ui.saveOriginal.addEventListener('click', () => saveOriginal(ui.saveOriginal));
    ui.copy.addEventListener('click', copyListing);
    const compare = $('compare');
    const hold = (on) => {
      if (state.comparing === on) return;
      state.comparing = on;
      compare.setAttribute('aria-pressed', String(on));
      if (state.colours) view.renderScreen();
    };
    compare.addEventListener('pointerdown', () => hold(true));
    ['pointerup', 'pointerleave', 'pointercancel', 'blur'].forEach((e) => compare.addEventListener(e, () => hold(false)));
    compare.addEventListener('keydown', (e) => {
      if (e.key === ' ' || e.key === 'Enter') hold(true);
    });
    compare.addEventListener('keyup', () => hold(false));
    Object.entries(ui.exports).forEach(([kind, b]) => b.addEventListener('click', () => exportAs(kind, b)));
    new ResizeObserver(() => view.fitScreen()).observe(ui.screen.parentElement);
    ui.actualSize.addEventListener('click', () => {
      state.actualSize = !state.actualSize;
      ui.actualSize.setAttribute('aria-pressed', String(state.actualSize));
      view.fitScreen();
    });
    ui.install.addEventListener('click', install);
    ui.language.addEventListener('click', () => {
      studio.words.choose(studio.words.lang === 'ja' ? 'en' : 'ja');
      view.applyLanguage();
      progress.applyLanguage();
    });
  }

  wire();
  studio.worker.start();
  view.showNote('waiting');
  view.applyLanguage();
  document.body.dataset.ready = 'true';
};

// The page once the core is there; in a worker, the core's service. As
// --post-js this may run after the core was made, synchronously.
(() => {
  const begin = studio.worker.inWorker ? studio.worker.serve : studio.page;
  if (Module.calledRun) {
    begin();
  } else {
    const previous = Module.onRuntimeInitialized;
    Module.onRuntimeInitialized = () => {
      if (previous) previous();
      begin();
    };
  }
})();
