// The page: its state and what the user's actions do, given to the parts
// that route dropped files (drops.js), install (install.js) and wire the
// page's elements to the actions (wiring.js). In the page's workers the
// same script serves the core instead (worker.js).
studio.page = () => {
  'use strict';

  const { brightest, past, CHANNELS, same } = studio.colours;
  const core = studio.core;
  const words = () => studio.words.now();

  const state = {
    exe: null,          // { name, file, path, shown, choice, blockAt, sha, installedSha, handle } of a VQ.EXE with a palette block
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
    installNear: $('install-near'), installBar: $('install-bar'),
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
      const c = state.choosing;
      ui.targetFile.focus();
      return openExe(c.file, i, ui.targetFile, c.handle);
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
    if (slot !== 'screen') page.install.stop();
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
      await use(got);
    });
  }
  const ask = studio.worker.ask;

  // The core's words for a file it was never given, which it cannot read:
  // `subject` as its messages name one, none for VQ.EXE itself.
  const unreadable = (subject, about, target) =>
    view.showCore({ id: core.id('unreadable'), said: core.say('unreadable', subject), about, target });

  // `file` is VQ.EXE or a disk image that holds it; `choice` picks one of
  // an image's several; `handle`, where the browser gave one, writes it
  // where it lies. Its SHA-256 begins with its reading, the hash's own
  // reader beside the core's, so that it ends about when a hash alone
  // would rather than an open's time later; its bar shows only once the
  // file is found to be VQ.EXE, and it stops if the file is not.
  function openExe(file, choice = -1, at = ui.targetFile, handle = null) {
    view.beside(at);
    const task = progress.start('hash', file.name, file.size, ui.targetFile, false);
    const early = { task, sha: ask('sha256', file, task), kept: false };
    return reading('exe', file, (t) => ask('exe', { blob: file, name: file.name, choice }, t),
      (found) => useExe(file, found, choice, handle, early), () => unreadable(null, 'exe', file.name),
      progress.start('read', file.name, file.size, ui.targetFile))
      .finally(() => early.kept || task.cancel(true));
  }

  // The name the page's notes give the VQ.EXE inside an image, as the
  // core's messages do: IMAGE::PATH.
  const inImage = (file, paths) => (paths.length === 1 ? `${file.name}::${paths[0]}` : file.name);

  // `named`: the palette's name is taken from the file's.
  function openPalette(file, named = true, at = ui.paletteFile) {
    view.beside(at);
    return reading('palette', file, (task) => ask('palette', { blob: file, name: file.name }, task),
      (got) => usePalette(file, got, named), () => unreadable(file.name, 'palette', file.name),
      progress.start('read', file.name, file.size, ui.paletteFile));
  }

  // A name as DOS takes one: up to 8 letters, digits, - or _, in upper
  // case.
  const dosName = (text) => text.replace(/[^A-Za-z0-9_-]/g, '').slice(0, 8).toUpperCase();

  // Colours the user loaded or edited, rather than a VQ.EXE's own as opened.
  function chosenColours() {
    return state.colours && !(state.original && same(state.colours, state.original));
  }

  // A VQ.EXE that cannot be used leaves what was open as it was. One that
  // can keeps the colours the user chose; its own become the original.
  function useExe(file, found, choice, handle, early) {
    if (found.changed) return changed(file.name, ui.targetFile);
    const about = found.paths.length ? 'image' : 'exe';
    // A question, not a refusal: asked once, the choices beneath it.
    if (core.name(found.id) === 'several_targets') {
      state.choosing = { file, paths: found.paths, handle };
      view.render();
      return view.showNote('choose_target', file.name);
    }
    if (core.name(found.id) === 'empty') {
      view.render();
      return view.showNote('empty_exe', file.name, 'bad');
    }
    state.choosing = null;
    if (!core.succeeded(found.id)) {
      view.render();
      view.showCore({ id: found.id, said: found.said, about, target: file.name });
      return;
    }
    const keep = chosenColours();
    const exe = { name: file.name, file, path: found.paths[0] || '', shown: inImage(file, found.paths), choice,
      blockAt: found.blockAt, hashes: [], handle };
    if (state.exe) state.exe.hashes.forEach((t) => t.cancel(true));
    state.exe = exe;
    early.kept = true;
    hash(exe, file, 'hash', (sha) => { exe.sha = sha; }, early);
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
  // same kind (an earlier install's), pointless now, stops. `begun`, a hash
  // of `blob` already asked for ({ task, sha }), is taken on, its bar shown.
  function hash(exe, blob, kind, put, begun = null) {
    exe.hashes.filter((t) => t.kind === kind).forEach((t) => t.cancel(true));
    const task = begun ? begun.task : progress.start(kind, exe.name, blob.size, ui.targetFile);
    exe.hashes = exe.hashes.filter((t) => t.kind !== kind).concat(task);
    task.wanted();
    (begun ? begun.sha : ask('sha256', blob, task)).then((sha) => {
      if (!exe.hashes.includes(task)) return;
      put(typeof sha === 'string' ? sha : false);
      view.render();
    }, () => {});
  }

  // A picture given as a palette: a palette site's strip or grid, whose
  // colours it gives as "Colours from a picture" does, or null for any
  // other, such as a screenshot.
  async function stripOf(file) {
    try {
      return studio.picturePalette.strip((await decoded(file)).image, (v) => Module._studio_nearest_level(v));
    } catch (e) {
      return null;
    }
  }

  async function usePalette(file, got, named) {
    if (got.changed) return changed(file.name, ui.paletteFile);
    const strip = got.refused === 'picture' ? await stripOf(file) : null;
    if (strip && strip.few !== undefined) return view.showNote('picture_few', { name: file.name, n: strip.few }, 'bad');
    const base = dosName(file.name.replace(/\.[^.]*$/, ''));
    if (strip) {
      if (named && base) ui.name.value = base;
      state.paletteOpened = { name: file.name, size: file.size };
      setColours(strip.rgb);
      markKept();
      return view.showNote('picture_exact', file.name, 'good');
    }
    if (got.refused) return view.showNote('not_a_palette', { name: file.name, kind: got.refused }, 'bad');
    if (!core.succeeded(got.id)) {
      view.showCore({ id: got.id, said: got.said, about: 'palette', target: file.name });
      return;
    }
    if (named && base) ui.name.value = base;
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

  // The name typed, as a DOS name, with .RGB; whether it had to change
  // more than that.
  function paletteName() {
    const typed = ui.name.value.trim().replace(/\.rgb$/i, '');
    const base = dosName(typed);
    return { name: (base || 'PALETTE') + '.RGB', changed: base !== typed.toUpperCase(), typed: ui.name.value.trim() };
  }

  function saveOriginal(button) {
    view.beside(button);
    if (!state.original) return view.showNote('no_exe', null, 'bad');
    download(bytes(state.original), 'ORIGINAL.RGB');
    view.showNote('saved', 'ORIGINAL.RGB', 'good');
  }

  // The chooser that opens again a file changed since it was opened.
  let reopen = ui.targetFile;
  function changed(name, input) {
    reopen = input;
    view.showNote('changed', name, 'bad');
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

  // What the other parts of the page are given: the drop's routing
  // (drops.js), the install (install.js) and the wiring (wiring.js).
  const page = {
    state, ui, view, progress, words, ask, busy, unsaved, markKept, markOffered, setColours, setColour, setChannel,
    endEdit, step, select, openExe, openPalette, openScreenshot, decoded, download, bytes, paletteName, saveOriginal,
    exportAs, copyListing, unreadable, changed, hash, stripOf,
  };
  page.openFiles = studio.drops(page).openFiles;
  page.install = studio.install(page);
  studio.wire(page);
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
