// Long work on a large file, shown as it goes: reading one, installing into
// it and its SHA-256, each a bar with the bytes done and the total, and a
// Cancel button. A small file, or work that ends soon, shows nothing, so
// that most opens stay quiet. Screen readers hear a bar's start and, for a
// hash, whose end shows nowhere else, its end; the message says the end
// of the rest, and the ticks are not announced.
studio.progress = (area, said) => {
  'use strict';

  const words = () => studio.words.now();
  // Work on files up to one slice of the worker's is over in a moment.
  const SMALL = 4 << 20;
  const LASTS = 200; // ms before a bar shows
  let made = 0;
  const tasks = new Set();

  function announce(text) {
    said.textContent = text;
  }

  function draw(t) {
    const label = words()['progress_' + t.kind](t.name);
    const bytes = words().progress_bytes({ done: t.done, total: t.total });
    t.label.textContent = label;
    t.bytes.textContent = bytes;
    t.bar.max = t.total;
    t.bar.value = t.done;
    t.bar.setAttribute('aria-valuetext', bytes);
    t.button.textContent = words().cancel;
  }

  function show(t) {
    const row = document.createElement('div');
    row.className = 'task';
    row.dataset.kind = t.kind;
    t.label = document.createElement('p');
    t.label.id = `task-${++made}`;
    t.bar = document.createElement('progress');
    t.bar.setAttribute('aria-labelledby', t.label.id);
    // The bar's own text says the bytes to a screen reader.
    t.bytes = document.createElement('span');
    t.bytes.className = 'bytes';
    t.bytes.setAttribute('aria-hidden', 'true');
    t.button = document.createElement('button');
    t.button.type = 'button';
    t.button.className = 'cancel';
    t.button.setAttribute('aria-describedby', t.label.id);
    t.button.addEventListener('click', () => t.cancel());
    row.append(t.label, t.bar, t.bytes, t.button);
    t.row = row;
    draw(t);
    area.append(row);
    area.hidden = false;
    announce(words().progress_started({ label: t.label.textContent, total: t.total }));
  }

  function remove(t) {
    clearTimeout(t.timer);
    tasks.delete(t);
    if (!t.row) return;
    // The focus on its Cancel button goes back to where the work began.
    const focused = t.row.contains(document.activeElement);
    t.row.remove();
    area.hidden = !area.children.length;
    if (focused && t.back) t.back.focus();
  }

  return {
    // Work of `kind` ('read', 'install', 'hash', 'hash_installed') on the
    // file `name` of `total` bytes; `back` takes the focus from its Cancel
    // button as it ends. The worker's ask (worker.js) sets its cancel.
    // Not `shown`, it shows nothing until `wanted`: work begun before it is
    // known to be wanted.
    start(kind, name, total, back, shown = true) {
      const t = {
        kind, name, total, back, done: 0, cancelled: false,
        stop: () => {},
        // The bytes done so far, as the worker tells them.
        progress(done) {
          t.done = Math.min(done, t.total);
          if (t.row) draw(t);
        },
        // Cancelled by the user, or by the page, `quietly`, where newer
        // work makes it pointless: the worker stops at its next slice.
        cancel(quietly) {
          if (t.cancelled || !tasks.has(t)) return;
          t.cancelled = true;
          t.stop();
          if (t.row && !quietly && /^hash/.test(kind)) announce(words()['cancelled_' + kind](name));
          remove(t);
        },
        end() {
          if (!tasks.has(t)) return;
          if (t.row && /^hash/.test(kind)) announce(words()['progress_' + kind + '_done'](name));
          remove(t);
        },
        wanted() {
          if (tasks.has(t) && !t.row && !t.timer && total > SMALL) t.timer = setTimeout(() => show(t), LASTS);
        },
      };
      tasks.add(t);
      if (shown) t.wanted();
      return t;
    },
    // Every bar again, in the page's language.
    applyLanguage() {
      tasks.forEach((t) => t.row && draw(t));
    },
  };
};
