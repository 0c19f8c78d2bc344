// The install: the core patches the VQ.EXE open, or the one inside the
// disk image open, with the colours being edited. Where the browser gave
// the file's handle and lets the page write it, the bytes the core wrote
// go into the file where it lies; else the page offers the file so made for
// download, under its own name. Then it works out the SHA-256. The
// installed file is made of the opened file's own slices around the bytes
// the core wrote: nothing of it is copied.
studio.install = (page) => {
  'use strict';

  // The install at work, stopped when another file is opened: what it
  // would offer was made of the files open before.
  let installing = false;
  let running = null;
  // `button`: the Install pressed, beside which the answer shows.
  async function install(button) {
    page.view.beside(button);
    if (page.state.choosing) return page.view.showNote('choose_first', page.state.choosing.file.name, 'bad');
    if (!page.state.exe) return page.view.showNote('no_exe', null, 'bad');
    // A second press while the first is at work would download twice.
    if (installing) return;
    installing = true;
    try {
      await installExe(button);
    } finally {
      installing = false;
    }
  }
  // Whether the page may write the file of `handle`, asked while the
  // press that installs still lets the browser ask the user.
  async function writable(handle) {
    try {
      const mode = { mode: 'readwrite' };
      return (await handle.queryPermission(mode)) === 'granted' || (await handle.requestPermission(mode)) === 'granted';
    } catch (e) {
      return false;
    }
  }

  // The writes made to `exe`'s file where it lies, through a writable
  // stream that keeps the file's data and that the browser puts in place
  // whole on close, then read back afresh. The file as it now is; or
  // 'untouched' where nothing reached it (a stream aborted, or not closed,
  // leaves the file as it was); or 'unsure' where the browser put it in
  // place and it does not read back as written.
  async function writeInPlace(exe, writes) {
    let stream = null;
    try {
      const now = await exe.handle.getFile();
      // Changed since it was opened: the writes were worked out on another.
      if (now.size !== exe.file.size || now.lastModified !== exe.file.lastModified) return 'untouched';
      stream = await exe.handle.createWritable({ keepExistingData: true });
      for (const w of writes) await stream.write({ type: 'write', position: w.at, data: w.bytes });
      await stream.close();
    } catch (e) {
      if (stream) await stream.abort().catch(() => {});
      return 'untouched';
    }
    try {
      const back = await exe.handle.getFile();
      if (back.size !== exe.file.size) return 'unsure';
      for (const w of writes) {
        const got = new Uint8Array(await back.slice(w.at, w.at + w.bytes.length).arrayBuffer());
        if (!studio.colours.same(got, w.bytes)) return 'unsure';
      }
      return back;
    } catch (e) {
      return 'unsure';
    }
  }

  async function installExe(button) {
    // VQ.EXE's own colours were found as it opened.
    const exe = page.state.exe;
    const about = exe.path ? 'image' : 'exe';
    if (studio.colours.same(page.state.colours, page.state.original)) return page.view.showNote('unchanged', exe.shown, 'bad');
    const inPlace = exe.handle ? await writable(exe.handle) : false;
    let patched;
    const task = page.progress.start('install', exe.name, exe.file.size, button);
    running = task;
    try {
      patched = await page.ask('patch', { blob: exe.file, name: exe.name, rgb: Uint8Array.from(page.state.colours), choice: exe.choice },
        task);
    } catch (e) {
      return page.unreadable(exe.path ? exe.shown : null, about, exe.name);
    } finally {
      running = null;
    }
    // Whatever the worker had done by then, nothing is offered; stopped by
    // another file's opening, that file's answer stands.
    if (task.stopped) return;
    if (task.cancelled) return page.view.showNote('cancelled_install', exe.name);
    if (patched.changed) return page.changed(exe.name, page.ui.targetFile);
    if (!studio.core.succeeded(patched.id)) return page.view.showCore({ id: patched.id, said: patched.said, about, target: exe.shown });
    const written = inPlace ? await writeInPlace(exe, patched.writes) : 'untouched';
    if (written instanceof Blob) {
      // The file open is now the one written, its own colours the ones
      // installed: nothing is left to keep.
      exe.file = written;
      exe.sha = null;
      exe.installed = false;
      page.state.original = Uint8Array.from(page.state.colours);
      page.markKept();
      page.view.render();
      page.view.showNote('written_in_place', exe.shown, 'good');
      page.hash(exe, written, 'hash', (sha) => { exe.sha = sha; });
      return;
    }
    page.view.showCore({ id: patched.id, said: patched.said, about, target: exe.shown });
    if (exe.handle) page.view.showAlso(written === 'unsure' ? 'unsure_in_place' : 'not_in_place', exe.name);
    const installed = studio.worker.written(exe.file, patched.writes);
    page.download(installed, exe.name);
    page.markOffered();
    exe.installed = true;
    exe.installedSha = null;
    page.view.render();
    page.hash(exe, installed, 'hash_installed', (sha) => { exe.installedSha = sha; });
  }

  install.stop = () => {
    if (!running) return;
    running.stopped = true;
    running.cancel(true);
  };
  return install;
};
