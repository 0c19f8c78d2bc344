// The install: the core patches the VQ.EXE open, or the one inside the
// disk image open, with the colours being edited, and the page offers the
// file so made for download, under its own name, then works out its
// SHA-256. The installed file is made of the opened file's own slices
// around the bytes the core wrote: nothing of it is copied.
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
  async function installExe(button) {
    // VQ.EXE's own colours were found as it opened.
    const exe = page.state.exe;
    const about = exe.path ? 'image' : 'exe';
    if (studio.colours.same(page.state.colours, page.state.original)) return page.view.showNote('unchanged', exe.shown, 'bad');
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
    page.view.showCore({ id: patched.id, said: patched.said, about, target: exe.shown });
    if (!studio.core.succeeded(patched.id)) return;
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
