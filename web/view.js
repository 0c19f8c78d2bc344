// What the page shows: the colours, the preview, the files open and the one
// message, in the page's language. Made once the page's elements are
// there, given the state it shows, the elements (ui) and the actions its
// own controls take (act).
studio.view = (state, ui, act) => {
  'use strict';

  const { brightest, past, DIGITS, CHANNELS, hex2, shown } = studio.colours;
  const core = studio.core;
  const words = () => studio.words.now();
  const colourOf = (k) => studio.colours.of(state.colours, k);
  const css = (k) => 'rgb(' + colourOf(k).map(shown).join(',') + ')';

  function render() {
    const has = state.colours !== null;
    ui.workspace.hidden = !has;
    // While a disk image's choice waits, so does Install.
    ui.install.disabled = !(has && state.exe) || !!state.choosing;
    ui.installNear.disabled = ui.install.disabled;
    ui.installBar.hidden = !(has && state.exe);
    ui.revert.disabled = !(has && state.original);
    ui.saveOriginal.disabled = !state.original;
    ui.savePalette.disabled = !has;
    Object.values(ui.exports).forEach((b) => { b.disabled = !has; });
    ui.copy.disabled = !has;
    ui.undo.disabled = !state.history.canUndo();
    ui.redo.disabled = !state.history.canRedo();
    renderSlots();
    if (!has) return;
    renderSwatches();
    renderCodes();
    renderEditor();
    renderScreen();
    ui.listing.value = core.listing(state.colours);
  }

  // The choice whose buttons are in place, and their language.
  const choiceMade = { choosing: null, lang: '' };
  // The files open, as patchers show them: name, size, where VQ.EXE's
  // palette block is, and its SHA-256 before and after the install.
  function renderSlots() {
    const e = state.exe;
    // While a choice waits, the message asks it, and the slot is out of the
    // way.
    ui.exeSlot.hidden = !e || !!state.choosing;
    if (e && !state.choosing) {
      ui.exeSlot.textContent = words().exe_slot({ name: e.name, path: e.path, size: e.file.size, at: e.blockAt, sha: e.sha }) +
        (e.installed ? words().joined + words().installed_slot(e.installedSha) : '');
    }
    // A disk image's several VQ.EXE, one button each, made again only for
    // another image or language, so that a render keeps the focus on one.
    const c = state.choosing;
    ui.exeChoice.hidden = !c;
    if (c && (c !== choiceMade.choosing || studio.words.lang !== choiceMade.lang)) {
      choiceMade.choosing = c;
      choiceMade.lang = studio.words.lang;
      const buttons = c.paths.map((path, i) => {
        const b = document.createElement('button');
        b.type = 'button';
        b.textContent = words().choose_button(path);
        b.addEventListener('click', () => act.choose(i));
        return b;
      });
      ui.exeChoice.setAttribute('aria-label', words().choose_target(c.file.name));
      ui.exeChoice.replaceChildren(...buttons);
    }
    ui.paletteSlot.hidden = !state.paletteOpened;
    if (state.paletteOpened) ui.paletteSlot.textContent = words().palette_slot(state.paletteOpened);
    ui.screenSlot.hidden = !state.screen;
    if (state.screen) ui.screenSlot.textContent = words().screenshot_slot(state.screen);
  }

  // Each colour's code, #rgb; a value past the brightest shows as the
  // brightest, as the program shows it.
  function renderCodes() {
    if (!ui.codes.children.length) {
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
          const c = studio.colours.typed(input.value);
          input.setAttribute('aria-invalid', String(!c));
          if (c && !act.setColour(k, c)) renderCodes();
        });
        label.appendChild(input);
        ui.codes.appendChild(label);
      }
    }
    [...ui.codes.querySelectorAll('input')].forEach((input, k) => {
      input.setAttribute('aria-label', words().code_label(DIGITS[k]));
      if (document.activeElement === input && input.getAttribute('aria-invalid') === 'true') return;
      input.value = '#' + colourOf(k).map((v) => Math.min(v, brightest()).toString(16)).join('');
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
        b.addEventListener('click', () => act.select(k, true));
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
      values.forEach((v) => {
        const span = document.createElement('span');
        span.textContent = hex2(v) + (past(v) ? '!' : '');
        if (past(v)) span.className = 'over';
        label.append(' ', span);
      });
      b.setAttribute('aria-label', words().swatch(DIGITS[k], ...values.map((v) => hex2(v) + (past(v) ? ' !' : ''))));
      b.setAttribute('aria-checked', String(k === state.selected));
      b.tabIndex = k === state.selected ? 0 : -1;
    });
  }

  function renderEditor() {
    const k = state.selected;
    const values = colourOf(k);
    ui.selectedIndex.textContent = DIGITS[k];
    ui.selectedChip.style.background = css(k);
    if (document.activeElement !== ui.picker) ui.picker.value = '#' + values.map((v) => hex2(shown(v))).join('');
    values.forEach((v, c) => {
      const level = Math.min(v, brightest());
      // Leave a field alone while someone types into it.
      const typing = document.activeElement === ui.numbers[c] && studio.colours.typedLevel(ui.numbers[c].value) === v;
      if (!typing) ui.numbers[c].value = level.toString(16);
      ui.ranges[c].value = level;
      ui.ranges[c].setAttribute('aria-valuetext', past(v) ? hex2(v) + ' !' : String(level));
    });
    const over = values.map((v, c) => (past(v) ? words()[CHANNELS[c]] : null)).filter(Boolean);
    ui.selectedNote.textContent = over.length ? words().over_note(over.join(studio.words.lang === 'ja' ? '・' : ', ')) : '';
  }

  // The preview: the user's screenshot where one is open, else the sample's
  // bars; in the colours being edited, or while compare is held VQ.EXE's
  // own.
  const context = ui.screen.getContext('2d');
  let image = null;
  const bars = studio.screen.bars();
  const shownScreen = () => state.screen || Object.assign({ base: null, table: 'k17' }, bars);
  function renderScreen() {
    const s = shownScreen();
    if (!image || image.width !== s.width || image.height !== s.height) {
      ui.screen.width = s.width;
      ui.screen.height = s.height;
      image = context.createImageData(s.width, s.height);
      fitScreen();
    }
    const colours = state.comparing && state.original ? state.original : state.colours;
    studio.screen.draw(image.data, s.width, s.height, s.indices, s.base, s.table, colours);
    context.putImageData(image, 0, 0);
  }

  // The screen fitted to its room, its pixels nearest-neighbour: grown by
  // whole multiples, which keep them square and crisp, and shrunk by any
  // scale, so that the whole screen is in sight. Seen 1:1 when asked, a
  // screen wider than its room scrolls.
  function fitScreen() {
    const room = ui.screen.parentElement.clientWidth - 2; // less the border
    const fit = room / ui.screen.width;
    const scale = state.actualSize ? 1 : fit >= 1 ? Math.floor(fit) : fit;
    ui.screen.style.width = ui.screen.width * scale + 2 + 'px';
    ui.screen.style.height = ui.screen.height * scale + 2 + 'px';
    // In one column the preview stays above what is edited: what takes the
    // focus scrolls into sight below it, not behind it.
    const above = oneColumn.matches ? document.getElementById('preview-section').offsetHeight : 0;
    document.documentElement.style.scrollPaddingTop = above ? above + 'px' : '';
  }
  const oneColumn = window.matchMedia('(max-width: 59.99rem)');

  // What a message of the core means, in the page's language, for the file
  // it was about: `about` is 'exe' (VQ.EXE itself), 'image' (VQ.EXE inside
  // a disk image) or 'palette', where the page says one differently.
  function meaning(name, about) {
    const m = words().meanings[name];
    if (!m) return words().other_meaning;
    return typeof m === 'string' ? m : m[about] || m.exe;
  }

  // A message of the core, `m`: { id, said, about, target }. Its text as the
  // core gives it, in Japanese as the programs print it with its subject in
  // place, and what it means. `target`, where given, is the file the
  // message's "VQ.exe" stands for, named before the meaning.
  function showCore(m) {
    state.lastMessage = Object.assign({ kind: 'core' }, m);
    const messageName = core.name(m.id);
    ui.message.className = core.succeeded(m.id) ? 'good' : 'bad';
    ui.message.dataset.message = messageName;
    const line = document.createElement('p');
    line.className = 'core';
    line.lang = 'ja';
    line.textContent = m.said.trim();
    const explained = document.createElement('p');
    explained.textContent = (m.target ? m.target + ': ' : '') + meaning(messageName, m.about);
    // The page's own words answer, naming the file; the core's line,
    // exactly as rid prints it, is folded after them for whoever wants it,
    // in either language, so that nothing is said twice.
    const details = document.createElement('details');
    const summary = document.createElement('summary');
    summary.textContent = words().rid_says;
    details.append(summary, line);
    ui.message.replaceChildren(explained, details);
    if (messageName === 'rewritten') ui.message.append(offer('have-saved', 'have_saved', act.haveSaved));
    revealAnswer();
  }

  // The one message, moved to the end of the section whose action it
  // answers, so that the answer shows where the user is looking; the bars
  // of long work go with it.
  let reveal = false;
  function beside(element) {
    const section = element.closest('section');
    if (section && ui.message.parentNode !== section) section.append(ui.progress, ui.message);
    reveal = true;
  }

  // Scrolls the answer into sight once it is written, where an action asked.
  function revealAnswer() {
    if (reveal) ui.message.scrollIntoView({ block: 'nearest' });
    reveal = false;
  }

  // A button within the message, offering what the message suggests.
  function offer(id, key, action) {
    const b = document.createElement('button');
    b.type = 'button';
    b.id = id;
    b.textContent = words()[key];
    b.addEventListener('click', action);
    return b;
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
    if (key === 'vga_levels') ui.message.append(offer('divide-levels', 'divide_levels', act.divide));
    if (key === 'screenshot_read' && arg.blended) p.textContent += words().screenshot_blended;
    if (key === 'saved' || key === 'saved_as') ui.message.append(offer('have-saved', 'have_saved', act.haveSaved));
    if (key === 'changed') ui.message.append(offer('open-again', 'open_again', act.openAgain));
    // Before the first install, the offer to keep VQ.EXE's own colours.
    if ((key === 'opened_exe' || key === 'opened_exe_kept') && state.original) {
      ui.message.append(offer('offer-original', 'offer_original', act.saveOriginal));
    }
    revealAnswer();
  }

  // A line of the page's own before the message's, kept for a switch of
  // language.
  function showAlso(key, arg) {
    const m = state.lastMessage;
    if (!m) return;
    m.also = (m.also || []).concat([{ key, arg }]);
    const p = document.createElement('p');
    p.textContent = words()[key](arg);
    ui.message.prepend(p);
  }

  function showLast() {
    const m = state.lastMessage;
    if (!m) return;
    if (m.kind === 'core') showCore(m);
    else showNote(m.key, m.arg, m.tone);
    (m.also || []).forEach((a) => showAlso(a.key, a.arg));
  }

  function applyLanguage() {
    document.documentElement.lang = studio.words.lang;
    document.querySelectorAll('[data-text]').forEach((el) => {
      el.textContent = words()[el.dataset.text];
    });
    document.querySelectorAll('[data-text-label]').forEach((el) => {
      el.setAttribute('aria-label', words()[el.dataset.textLabel]);
    });
    ui.language.lang = words().other_language_name;
    ui.screen.setAttribute('aria-label', words()[state.screen ? 'screenshot_label' : 'preview_label']);
    ui.actualSize.setAttribute('aria-pressed', String(!!state.actualSize));
    document.title = words().title;
    showLast();
    render();
  }

  return { render, renderScreen, fitScreen, showCore, showNote, showAlso, beside, applyLanguage };
};
