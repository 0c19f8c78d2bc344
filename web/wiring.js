// The wiring of the page's elements to what the user's actions do
// (studio.js's `page`): its files' choosers, drops and pastes, the keys,
// the sliders and fields of the colour being edited, and the buttons.
studio.wire = (page) => {
  'use strict';

  // Named one by one: the build's minifier drops a declaration that
  // destructures the argument of a function such as this one.
  const state = page.state;
  const ui = page.ui;
  const view = page.view;
  const progress = page.progress;
  const words = page.words;
  const openExe = page.openExe;
  const openPalette = page.openPalette;
  const openScreenshot = page.openScreenshot;
  const openFiles = page.openFiles;
  const setColour = page.setColour;
  const setColours = page.setColours;
  const setChannel = page.setChannel;
  const endEdit = page.endEdit;
  const step = page.step;
  const select = page.select;
  const $ = (id) => document.getElementById(id);

  // Where the browser can pick a file to write in place, its own picker
  // gives VQ.EXE's handle; elsewhere, or where that picker is refused to
  // the page, the chooser gives the file alone.
  let picker = typeof window.showOpenFilePicker === 'function';
  ui.targetFile.addEventListener('click', async (e) => {
    if (!picker) return;
    e.preventDefault();
    let handles;
    try {
      handles = await window.showOpenFilePicker();
    } catch (why) {
      // Closed without a choice, or refused: then the chooser, from now on.
      if (why.name === 'AbortError') return;
      picker = false;
      try {
        ui.targetFile.showPicker();
      } catch (ignored) {
        // no longer allowed to ask: the next press opens it
      }
      return;
    }
    openExe(await handles[0].getFile(), -1, ui.targetFile, handles[0]);
  });
  ui.targetFile.addEventListener('change', () => {
    if (ui.targetFile.files.length) openExe(ui.targetFile.files[0]);
    ui.targetFile.value = '';
  });
  ui.paletteFile.addEventListener('change', () => {
    if (ui.paletteFile.files.length) openPalette(ui.paletteFile.files[0]);
    ui.paletteFile.value = '';
  });
  studio.picturePalette.wire({ input: $('picture-file'), decoded: page.decoded, note: view.showNote,
    use(file, rgb, key) {
      state.paletteOpened = { name: file.name, size: file.size };
      setColours(rgb);
      page.markKept();
      view.showNote(key, file.name, 'good');
    } });
  ui.screenshotFile.addEventListener('change', () => {
    if (ui.screenshotFile.files.length) openScreenshot(ui.screenshotFile.files[0]);
    ui.screenshotFile.value = '';
  });
  window.addEventListener('beforeunload', (e) => {
    if (!page.unsaved()) return;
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
    if (!e.dataTransfer || !e.dataTransfer.files.length) return;
    // A handle, where the browser gives one, asked for while the drop
    // lasts: later its items are gone.
    const items = [...e.dataTransfer.items].filter((item) => item.kind === 'file');
    const handles = items.map((item) => (item.getAsFileSystemHandle ? item.getAsFileSystemHandle().catch(() => null) : null));
    openFiles(e.dataTransfer.files, at, handles.length === e.dataTransfer.files.length ? handles : []);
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
    const { name, changed, typed } = page.paletteName();
    page.download(page.bytes(state.colours), name);
    page.markOffered();
    if (changed) view.showNote('saved_as', { name, typed }, 'good');
    else view.showNote('saved', name, 'good');
  });
  ui.saveOriginal.addEventListener('click', () => page.saveOriginal(ui.saveOriginal));
  ui.copy.addEventListener('click', page.copyListing);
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
  Object.entries(ui.exports).forEach(([kind, b]) => b.addEventListener('click', () => page.exportAs(kind, b)));
  new ResizeObserver(() => view.fitScreen()).observe(ui.screen.parentElement);
  ui.actualSize.addEventListener('click', () => {
    state.actualSize = !state.actualSize;
    ui.actualSize.setAttribute('aria-pressed', String(state.actualSize));
    view.fitScreen();
  });
  ui.install.addEventListener('click', () => page.install(ui.install));
  ui.installNear.addEventListener('click', () => page.install(ui.installNear));
  ui.language.addEventListener('click', () => {
    studio.words.choose(studio.words.lang === 'ja' ? 'en' : 'ja');
    view.applyLanguage();
    progress.applyLanguage();
  });
};
