// Files dropped on the page, routed by what each is to the page's opening
// of VQ.EXE, a palette or a screenshot (studio.js's `page`).
studio.drops = (page) => {
  'use strict';

  // Dropped files, by what each is, by content alone, never the browser's
  // type: VQ.EXE, a disk image or a picture as the core tells one, else a
  // palette, as is a picture that is a palette's strip. VQ.EXE first, so that a palette dropped with it is not
  // replaced by its colours; pictures last, matched to its colours. Each
  // answer shows in the section `at` where the files were dropped, where
  // the user is looking. Busy from the drop on, while the core looks at
  // each.
  function openFiles(files, at, handles = []) {
    const list = [...files];
    const rank = { image: 0, program: 0, unknown_image: 0, picture: 2 };
    const open = [async (f) => page.openExe(f, -1, at, await handles[list.indexOf(f)] || null), (f) => page.openPalette(f, true, at), (f) => page.openScreenshot(f, at)];
    return page.busy(async () => {
      const kinds = await Promise.all(list.map(async (f) => {
        const kind = await page.ask('kind', { blob: f, name: f.name }).catch(() => null);
        // A palette site's strip is a palette, a screenshot a screenshot.
        if (kind === 'picture' && await page.stripOf(f)) return 1;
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
        if (names.length > 1) page.view.showAlso('several_dropped', { used: names[names.length - 1], names });
      }
    });
  }

  return { openFiles };
};
