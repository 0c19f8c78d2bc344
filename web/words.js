// The page's script is these files joined in the order the build names
// them. Each adds one part to `studio`; the last starts the page or, in the
// page's worker, the core's service.
const studio = {};

// Every text the page shows, in both languages: the page's HTML holds none,
// only the names (data-text) of the words each element shows.
studio.words = (() => {
  'use strict';

  // The emulators whose way of showing the levels a screenshot shows.
  const TABLES = { k17: 'Neko Project II', dosbox_x: 'DOSBox-X' };
  // The brightest level the program shows, the core's, asked as a text
  // is shown: this file is read before the core is ready.
  const top = () => studio.colours.brightest();
  // A size as each language groups its digits: 1,474,560.
  const bytes = (n, locale) => n.toLocaleString(locale);

  const WORDS = {
    en: {
      title: 'rid palette studio',
      intro: 'Install a 16-colour palette into VQ.EXE. Your files stay on this computer: nothing is sent anywhere.',
      other_language: '日本語',
      other_language_name: 'ja',
      patch_heading: 'VQ.EXE, a palette, install',
      screenshot_heading: 'Your own screen',
      open_screenshot: 'Open a screenshot of the program…',
      screenshot_hint: 'Take a screenshot, in your emulator, of the program showing the colours of the VQ.EXE opened here, and open it here: the preview then shows your screen in the colours you edit.',
      screenshot_label: 'Preview: your screenshot of the program, in the current colours',
      screenshot_slot: ({ name, width, height }) => `${name}: ${width} × ${height} pixels`,
      screenshot_read: ({ name, table, alike, percent }) => `${name} is the preview now, in your colours, drawn as ${TABLES[table]} draws them.` +
        alike.map((g) => ` Colours ${g.join(' and ')} are the same in VQ.EXE, so the screenshot cannot tell them apart: their pixels follow colour ${g[0]}.`).join('') +
        (percent === undefined ? '' : ` ${percent}% of its pixels have one of VQ.EXE's colours.`),
      screenshot_blended: ' It looks scaled or filtered: the blended pixels keep their own colours in the preview. For a true preview, take a screenshot at the screen\'s own size, without smoothing.',
      actual_size: 'See it 1:1',
      screenshot_far: ({ name, percent }) => `${name} does not look like the program's screen in VQ.EXE's colours: only ${percent}% of its pixels have one of them. Take it, in your emulator, of the program showing the colours of the VQ.EXE opened here.`,
      screenshot_unreadable: (name) => `${name} could not be read as a picture (PNG, GIF or BMP).`,
      screenshot_needs_exe: 'Open VQ.EXE first: a screenshot is matched to its colours.',
      open_exe: 'Open VQ.EXE or a disk image…',
      open_palette: 'Open a palette…',
      open_hint: 'Or drop the files on this page. A palette is a 48-byte .RGB file or 16 colours: #rrggbb or #rgb lines, a GIMP, JASC or paint.net palette, an Adobe swatch file (.ase), or the colours as this page lists them.',
      waiting: 'Open VQ.EXE to begin, or a palette to look at it.',
      colours_heading: 'Colours',
      get over_hint() {
        return `A value marked ! is above ${top()}; the program shows it at full strength.`;
      },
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
      palette_suffix: '.RGB',
      save_palette: 'Download palette',
      save_original: 'Download VQ.EXE\'s colours (ORIGINAL.RGB)',
      copy_listing: 'Copy listing',
      codes_hint: 'Each colour as a code: #rgb, each digit a level 0 to f, or #rrggbb. A list of colours pasted anywhere on the page opens as a palette.',
      code_label: (k) => `Colour ${k} as a code`,
      pasted: 'The pasted colours',
      picker: 'Pick a colour (it takes the nearest of the 16 levels)',
      presets: 'Or start from a sample palette',
      presets_none: '…',
      exe_slot: ({ name, path, size, at, sha }) => (path ? `${name}, a disk image of ${bytes(size, 'en')} bytes: VQ.EXE at ${path}, its palette block at offset ${at} (0x${at.toString(16)}) of it`
        : `${name}: ${bytes(size, 'en')} bytes, its palette block at offset ${at} (0x${at.toString(16)})`) +
        `; SHA-256 ${sha || (sha === false ? 'not worked out (cancelled)' : 'being worked out…')}`,
      installed_slot: (sha) => `The installed copy: SHA-256 ${sha || (sha === false ? 'not worked out (cancelled)' : 'being worked out…')}`,
      palette_slot: ({ name, size }) => `${name}: ${bytes(size, 'en')} bytes`,
      progress_read: (name) => `Reading ${name}`,
      progress_install: (name) => `Installing the colours into ${name}`,
      progress_hash: (name) => `Working out the SHA-256 of ${name}`,
      progress_hash_installed: (name) => `Working out the SHA-256 of the installed copy of ${name}`,
      progress_bytes: ({ done, total }) => `${bytes(done, 'en')} of ${bytes(total, 'en')} bytes`,
      progress_started: ({ label, total }) => `${label}, ${bytes(total, 'en')} bytes: this takes a while, and can be cancelled.`,
      progress_hash_done: (name) => `The SHA-256 of ${name} is worked out.`,
      progress_hash_installed_done: (name) => `The SHA-256 of the installed copy of ${name} is worked out.`,
      cancel: 'Cancel',
      cancelled_read: (name) => `Opening ${name} was cancelled: what was open before stays as it was.`,
      cancelled_install: (name) => `Installing into ${name} was cancelled: nothing is offered for download, and ${name} stays as it was.`,
      written_in_place: (name) => `${name} was changed in place, where it lies: your colours are in it, read back from the file and checked. Its new SHA-256 is above.`,
      not_in_place: (name) => `${name} could not be changed where it lies (not allowed, changed since it was opened, or an error), so it is as it was and the download is offered instead.`,
      unsure_in_place: (name) => `${name} was written where it lies, but it does not read back as written: it may hold other bytes now. Open it again to see what it holds; the download is offered instead, to put in its place.`,
      cancelled_hash: (name) => `The SHA-256 of ${name} was cancelled.`,
      cancelled_hash_installed: (name) => `The SHA-256 of the installed copy of ${name} was cancelled.`,
      choose_first: (name) => `${name} holds more than one VQ.EXE: choose the one to use first.`,
      not_a_palette: ({ name, kind }) => `${name} is ${{ picture: 'a picture', program: 'a program', image: 'a disk image', unknown_image: 'a disk image', zip: 'a zip archive', empty: 'empty (0 bytes)', binary: 'neither a palette file of 48 bytes nor a list of colours' }[kind]}${kind === 'binary' ? '' : ', not a palette'}, so its colours were not loaded.` +
        ({ picture: ' A screenshot opens under "Your own screen".', program: ' VQ.EXE opens with "Open VQ.EXE or a disk image…".', image: ' A disk image opens with "Open VQ.EXE or a disk image…".', zip: ' Take the palette out of the archive and open that.' }[kind] || ''),
      empty_exe: (name) => `${name} is empty (0 bytes): it is not VQ.EXE, and nothing was read or changed.`,
      changed: (name) => `${name} has changed since it was opened (an emulator may have written to it), so it was not read. Open it again to use it as it is now.`,
      open_again: 'Open it again…',
      have_saved: 'I have saved it',
      saved_kept: 'Thank you: leaving the page no longer asks about these colours.',
      several_dropped: ({ used, names }) => `${names.join(', ')} were dropped together; only the last, ${used}, is used.`,
      offer_original: 'Keep its own colours first: download ORIGINAL.RGB',
      export_gpl: 'Download as a GIMP palette (.gpl)',
      export_pal: 'Download as a JASC palette (.pal)',
      export_hex: 'Download as a hex list (.hex)',
      get no_export() {
        return `A value above ${top()} cannot be written as a colour code: download the palette itself instead.`;
      },
      listing_label: 'The colours as text',
      install: 'Install into VQ.EXE and download it',
      install_hint: 'The download is your VQ.EXE with the new colours, byte for byte what rid writes; put it in place of the old one. Opened from a disk image, it is the whole image, its VQ.EXE changed as rid-image changes it. Where your browser lets the page change the file where it lies (Chrome and Edge do, with your permission), nothing is downloaded: the browser then needs the file\'s size again in free space on its disk for a moment.',
      choose_target: (name) => `${name} holds more than one VQ.EXE: which one is yours?`,
      choose_button: (path) => `Use ${path}`,
      swatch: (k, r, g, b) => `Colour ${k}: red ${r}, green ${g}, blue ${b}`,
      over_note: (names) => `${names} above ${top()}: the program shows it at full strength. Changing it sets a level of 0 to ${top()}.`,
      opened_exe: (name) => `${name}: its 16 colours are shown. Edit them, then install.`,
      opened_exe_kept: (name) => `${name} is open; the colours you chose stay, ready to install. Its own are what "Back to VQ.EXE's colours" and ORIGINAL.RGB give.`,
      unchanged: (name) => `${name} already holds these colours: installing them would change nothing.`,
      opened_palette: (name) => `${name}: its colours are loaded (Undo brings back the ones before).`,
      reverted: 'Back to VQ.EXE\'s own colours.',
      copied: 'The listing is copied.',
      copy_selected: 'The listing is selected: press Ctrl+C to copy it.',
      saved: (name) => `${name} is offered for download. Once your browser has saved it, say so: until then, leaving the page asks first.`,
      vga_levels: ({ name, max, over }) => `${name} holds values up to ${max}: it may be a VGA palette (0 to 63). The program shows 0 to ${top()}, so in ${over} of its colours a channel above ${top()} shows at full strength (${top()}). Its values are loaded as they are.`,
      divide_levels: 'Divide every value by 4',
      divided: 'Every value is divided by 4 (Undo brings back the ones before).',
      saved_as: ({ name, typed }) => `"${typed}" cannot be a DOS file name, so ${name} is offered for download: a name is up to 8 letters, digits, - or _.`,
      no_exe: 'Open VQ.EXE first.',
      no_colours: 'Open VQ.EXE or a palette first.',
      // By the core's kind of message; where the page says one differently
      // of VQ.EXE itself, VQ.EXE in a disk image or a palette, by which.
      meanings: {
        rewritten: {
          exe: 'VQ.EXE with your colours is offered for download, under its own name. Once your browser has saved it, put it in place of the old VQ.EXE.',
          image: 'Your disk image is offered for download, its VQ.EXE with your colours and nothing else changed. Once your browser has saved it, put it in place of the old image.',
        },
        no_block: {
          exe: 'This file has no palette block, the part of VQ.EXE that holds its colours, so there is nothing to install colours into.',
          image: 'This VQ.EXE has no palette block, the part that holds its colours, so there is nothing to install colours into.',
        },
        not_rewritable: 'This file\'s palette block cannot be rewritten, so nothing was changed.',
        unreadable: {
          exe: 'The file could not be read as VQ.EXE.',
          image: 'The disk image, or the VQ.EXE inside it, could not be read.',
          palette: 'The palette file could not be read.',
        },
        write_failed: {
          exe: 'The new colours could not be written into the file.',
          image: 'The new colours could not be written into the disk image.',
        },
        partly_rewritten: 'The new colours could be written only in part, and VQ.EXE\'s own could not be put back, so it may hold some of each. Nothing is downloaded: your own file is as it was.',
        image_read_only: 'This disk image cannot be written: it is read-only, or another program, such as the emulator, has it open. Nothing was changed.',
        image_cut_short: 'This disk image ends before the disk its header tells of: it was cut short, by a copy or a download that stopped, say. Nothing was read or changed; copy it again whole.',
        differencing_vhd: 'This is a differencing VHD: part of its disk lies in its parent\'s file, which the page was not given. Merge it into its parent (DOSBox-X\'s VHDMAKE -merge, or qemu-img commit) and open the parent.',
        no_volume: 'This disk image holds no FAT volume, where VQ.EXE would be.',
        damaged_volume: 'This disk image\'s volume is damaged: its partitions or VQ.EXE cannot be followed through it. Nothing was changed.',
        damaged_folder: 'A folder of this disk image is damaged, so the image cannot be searched whole for VQ.EXE: rid-image can take it by its path. Nothing was changed.',
        no_target: 'This disk image holds no VQ.EXE.',
        unknown_image: 'This is a disk image of a kind that neither the page nor rid-image reads, so nothing was read or changed. Both read HDI, NHD, THD, FDI, D88 (D98, 88D, 98D), NFD, DIM, DCP, DCU, VHD and raw images (images without a header).',
        several_targets: 'This disk image holds more than one VQ.EXE: choose the one to use.',
        short_palette: 'A palette file needs at least 48 bytes: 16 colours of red, green and blue.',
        not_a_colour: 'This line is not a colour the list format knows.',
        value_too_large: 'A value on this line is larger than 255 (ff).',
        too_few_colours: 'The list has fewer than 16 colours.',
        too_many_colours: 'The list has more than 16 colours.',
        not_rgb: 'This swatch file holds colours that are not RGB (CMYK, Lab or grey). Export the swatches as RGB and open them again.',
      },
      other_meaning: 'The program answered with this message.',
      rid_says: 'What rid says',
      joined: '. ',
    },
    ja: {
      title: 'rid パレットスタジオ',
      intro: 'VQ.EXE に 16 色のパレットを書き込みます。ファイルはこのコンピューターから外へは送られません。',
      other_language: 'English',
      other_language_name: 'en',
      patch_heading: 'VQ.EXE とパレットを選んで書き込む',
      screenshot_heading: '実際の画面',
      open_screenshot: 'スクリーンショットを開く…',
      screenshot_hint: 'ここで開いた VQ.EXE と同じ色のプログラムを、エミュレーターでスクリーンショットに撮ってここで開くと、プレビューがその画面を編集中の色で表示します。',
      screenshot_label: 'プレビュー: 編集中の色で表示したプログラムのスクリーンショット',
      screenshot_slot: ({ name, width, height }) => `${name}: ${width} × ${height} ピクセル`,
      screenshot_read: ({ name, table, alike, percent }) => `${name} を編集中の色でプレビューに表示しています (色は ${TABLES[table]} と同じ方式で再現)。` +
        alike.map((g) => `VQ.EXE では色 ${g.join(' と ')} が同じなので、スクリーンショットからは区別できません。そのピクセルは色 ${g[0]} として表示します。`).join('') +
        (percent === undefined ? '' : `VQ.EXE の色と一致するピクセルは ${percent}% です。`),
      screenshot_blended: '拡大縮小か補間をした画像のようです。混ざった色のピクセルはプレビューでも元の色のままです。正しく見るには、画面そのままの大きさで、補間なしで撮ってください。',
      actual_size: '等倍で見る',
      screenshot_far: ({ name, percent }) => `${name} は VQ.EXE の色で表示した画面ではないようです。一致するピクセルは ${percent}% だけです。ここで開いた VQ.EXE と同じ色のプログラムを、エミュレーターで撮ってください。`,
      screenshot_unreadable: (name) => `${name} を画像 (PNG、GIF または BMP) として読めませんでした。`,
      screenshot_needs_exe: '先に VQ.EXE を開いてください。スクリーンショットは VQ.EXE の色と照らし合わせます。',
      open_exe: 'VQ.EXE かディスクイメージを開く…',
      open_palette: 'パレットを開く…',
      open_hint: 'ファイルをこのページにドロップしても開けます。パレットは 48 バイトの .RGB ファイルか、16 色を書いたファイル (#rrggbb や #rgb の行、GIMP、JASC、paint.net のパレット、Adobe の .ase スウォッチファイル、このページが一覧にした色) です。',
      waiting: 'まず VQ.EXE を開いてください。パレットだけを開いて見ることもできます。',
      colours_heading: '色',
      get over_hint() {
        return `! の付いた値は ${top()} より大きく、プログラムでは最大の強さ (${top()}) で表示されます。`;
      },
      edit_heading: '色',
      edit_heading_after: ' を編集',
      red: '赤', green: '緑', blue: '青',
      undo: '元に戻す', redo: 'やり直す',
      revert: 'VQ.EXE の色に戻す',
      keys_hint: 'キー操作: 矢印キーは、色見本では色を選び、スライダーでは値を変えます。Ctrl+Z で元に戻し、Ctrl+Y (または Ctrl+Shift+Z) でやり直します。',
      preview_heading: 'プログラムの画面での見え方',
      preview_label: 'プレビュー: 編集中の色で描いた 16 本の番号付きの帯 (VQ.EXE の表示と同じ)',
      compare: '押している間 VQ.EXE の元の色を表示',
      keep_heading: '保存',
      palette_name: 'パレットの名前',
      palette_suffix: '.RGB',
      save_palette: 'パレットをダウンロード',
      save_original: 'VQ.EXE の色をダウンロード (ORIGINAL.RGB)',
      copy_listing: '一覧をコピー',
      codes_hint: '各色のコード: #rgb (各桁が 0 から f の段階) または #rrggbb。色の一覧をページのどこかに貼り付けると、パレットとして開きます。',
      code_label: (k) => `色 ${k} のコード`,
      pasted: '貼り付けた色',
      picker: '色を選ぶ (16 段階の最も近い色になります)',
      presets: '見本のパレットから始める',
      presets_none: '…',
      exe_slot: ({ name, path, size, at, sha }) => (path ? `${name} (${bytes(size, 'ja')} バイトのディスクイメージ): VQ.EXE は ${path}、パレットブロックはそのオフセット ${at} (0x${at.toString(16)})`
        : `${name}: ${bytes(size, 'ja')} バイト、パレットブロックはオフセット ${at} (0x${at.toString(16)})`) +
        `。SHA-256 ${sha || (sha === false ? 'の計算はキャンセルしました' : 'を計算しています…')}`,
      installed_slot: (sha) => `書き込んだコピー: SHA-256 ${sha || (sha === false ? 'の計算はキャンセルしました' : 'を計算しています…')}`,
      palette_slot: ({ name, size }) => `${name}: ${bytes(size, 'ja')} バイト`,
      progress_read: (name) => `${name} を読み込んでいます`,
      progress_install: (name) => `${name} に色を書き込んでいます`,
      progress_hash: (name) => `${name} の SHA-256 を計算しています`,
      progress_hash_installed: (name) => `書き込んだ ${name} のコピーの SHA-256 を計算しています`,
      progress_bytes: ({ done, total }) => `${bytes(total, 'ja')} バイト中 ${bytes(done, 'ja')} バイト`,
      progress_started: ({ label, total }) => `${label} (${bytes(total, 'ja')} バイト)。時間がかかります。途中でキャンセルすることもできます。`,
      progress_hash_done: (name) => `${name} の SHA-256 を計算しました。`,
      progress_hash_installed_done: (name) => `書き込んだ ${name} のコピーの SHA-256 を計算しました。`,
      cancel: 'キャンセル',
      cancelled_read: (name) => `${name} を開くのをキャンセルしました。前に開いていたものはそのままです。`,
      cancelled_install: (name) => `${name} への書き込みをキャンセルしました。ダウンロードできるファイルはなく、${name} はそのままです。`,
      written_in_place: (name) => `${name} をその場で書き換えました。ファイルから読み直して、色が書き込まれたことを確かめています。新しい SHA-256 は上にあります。`,
      not_in_place: (name) => `${name} をその場では書き換えられませんでした (許可がない、開いた後で変わった、エラーのどれか)。ファイルはそのままで、代わりにダウンロードできます。`,
      unsure_in_place: (name) => `${name} をその場で書き換えましたが、読み返すと書き込んだ内容と一致しません。ほかのバイトになっているかもしれません。もう一度開いて中身を確かめてください。代わりにダウンロードして、置き換えることもできます。`,
      cancelled_hash: (name) => `${name} の SHA-256 の計算をキャンセルしました。`,
      cancelled_hash_installed: (name) => `書き込んだ ${name} のコピーの SHA-256 の計算をキャンセルしました。`,
      choose_first: (name) => `${name} には VQ.EXE が複数あります。先に使うものを選んでください。`,
      not_a_palette: ({ name, kind }) => (kind === 'binary' ? `${name} は 48 バイトのパレットファイルでも色の一覧でもありません。`
        : `${name} は${{ picture: '画像', program: 'プログラム', image: 'ディスクイメージ', unknown_image: 'ディスクイメージ', zip: 'zip ファイル', empty: '空 (0 バイト)' }[kind]}で、パレットではありません。`) +
        '色は読み込んでいません。' +
        ({ picture: 'スクリーンショットは「実際の画面」で開いてください。', program: 'VQ.EXE は「VQ.EXE かディスクイメージを開く…」で開いてください。', image: 'ディスクイメージは「VQ.EXE かディスクイメージを開く…」で開いてください。', zip: 'zip ファイルからパレットを取り出して開いてください。' }[kind] || ''),
      empty_exe: (name) => `${name} は空 (0 バイト) で、VQ.EXE ではありません。何も読まず、何も変えていません。`,
      changed: (name) => `${name} は開いた後で変わったため (エミュレーターが書き込んだのかもしれません)、読み込みませんでした。今のファイルを使うには、もう一度開いてください。`,
      open_again: 'もう一度開く…',
      have_saved: '保存しました',
      saved_kept: 'ありがとうございます。この色のままページを離れても、もう確認しません。',
      several_dropped: ({ used, names }) => `${names.join('、')} を一度にドロップしました。使うのは最後の ${used} だけです。`,
      offer_original: '先に元の色を残す: ORIGINAL.RGB をダウンロード',
      export_gpl: 'GIMP のパレット (.gpl) でダウンロード',
      export_pal: 'JASC のパレット (.pal) でダウンロード',
      export_hex: '16 進数の一覧 (.hex) でダウンロード',
      get no_export() {
        return `${top()} より大きい値は色コードにできません。パレットそのものをダウンロードしてください。`;
      },
      listing_label: 'テキストにした色',
      install: 'VQ.EXE に書き込んでダウンロード',
      install_hint: 'ダウンロードされるのは新しい色を書き込んだ VQ.EXE で、rid が書くものと 1 バイトも違いません。元の VQ.EXE と置き換えてください。ディスクイメージから開いたときは、rid-image と同じように中の VQ.EXE を書き換えたイメージ全体です。ブラウザーがファイルをその場で書き換えさせるとき (Chrome と Edge は許可を求めてから書き換えます) は、ダウンロードはありません。このときブラウザーは、一時的にそのディスクにファイルと同じ大きさの空きを使います。',
      choose_target: (name) => `${name} には VQ.EXE が複数あります。使うものを下から選んでください。`,
      choose_button: (path) => `${path} を使う`,
      swatch: (k, r, g, b) => `色 ${k}: 赤 ${r}、緑 ${g}、青 ${b}`,
      over_note: (names) => `${names}は ${top()} より大きく、プログラムでは最大の強さ (${top()}) で表示されます。変えると 0 から ${top()} の値になります。`,
      opened_exe: (name) => `${name} の 16 色を表示しています。色を変えてから書き込んでください。`,
      opened_exe_kept: (name) => `${name} を開きました。選んだ色はそのままで、書き込めます。「VQ.EXE の色に戻す」と ORIGINAL.RGB は ${name} の元の色を使います。`,
      unchanged: (name) => `${name} は既にこの色です。書き込んでも何も変わりません。`,
      opened_palette: (name) => `${name} の色を読み込みました (元に戻すと前の色に戻ります)。`,
      reverted: 'VQ.EXE の元の色に戻しました。',
      copied: '一覧をコピーしました。',
      copy_selected: '一覧を選択しました。Ctrl+C でコピーしてください。',
      saved: (name) => `${name} をダウンロードできるようにしました。ブラウザーが保存したら、下のボタンで知らせてください。それまではページを離れるときに確認します。`,
      vga_levels: ({ name, max, over }) => `${name} には ${max} までの値があります。VGA のパレット (0 から 63) かもしれません。プログラムが表示するのは 0 から ${top()} なので、${over} 色で ${top()} を超えるチャンネルが最大 (${top()}) で表示されます。値はそのまま読み込みました。`,
      divide_levels: 'すべての値を 4 で割る',
      divided: 'すべての値を 4 で割りました (元に戻すと前の値に戻ります)。',
      saved_as: ({ name, typed }) => `「${typed}」は DOS のファイル名に使えないので、${name} としてダウンロードできます。使えるのは英数字と - _ の 8 文字までです。`,
      no_exe: '先に VQ.EXE を開いてください。',
      no_colours: '先に VQ.EXE かパレットを開いてください。',
      meanings: {
        rewritten: {
          exe: '新しい色の VQ.EXE を同じ名前でダウンロードできるようにしました。ブラウザーが保存したら、元の VQ.EXE と置き換えてください。',
          image: '中の VQ.EXE だけを新しい色にしたディスクイメージを、ダウンロードできるようにしました。ブラウザーが保存したら、元のイメージと置き換えてください。',
        },
        no_block: {
          exe: 'このファイルには、色を収めるパレットブロックがありません。色を書き込めません。',
          image: 'この VQ.EXE には、色を収めるパレットブロックがありません。色を書き込めません。',
        },
        not_rewritable: 'このファイルのパレットブロックは書き換えられません。何も変えていません。',
        unreadable: {
          exe: 'ファイルを VQ.EXE として読めませんでした。',
          image: 'ディスクイメージか、その中の VQ.EXE を読めませんでした。',
          palette: 'パレットファイルを読めませんでした。',
        },
        write_failed: {
          exe: '新しい色をファイルに書き込めませんでした。',
          image: '新しい色をディスクイメージに書き込めませんでした。',
        },
        partly_rewritten: '新しい色を一部しか書き込めず、元の色にも戻せなかったので、新しい色と元の色が混じっているかもしれません。ダウンロードはしていません。お使いのファイルはそのままです。',
        image_read_only: 'このディスクイメージには書き込めません。読み取り専用か、エミュレーターなどのプログラムが開いています。何も変えていません。',
        image_cut_short: 'このディスクイメージは、ヘッダーが示すディスクより前で終わっています。コピーやダウンロードが途中で止まったなどで、途中で切れています。何も読まず、何も変えていません。もう一度全体をコピーしてください。',
        differencing_vhd: 'これは差分 VHD で、ディスクの一部が親のファイルにあります。親に結合してから (DOSBox-X の VHDMAKE -merge や qemu-img commit で)、親のほうを開いてください。',
        no_volume: 'このディスクイメージには、VQ.EXE を置く FAT のボリュームがありません。',
        damaged_volume: 'このディスクイメージのボリュームは壊れていて、パーティションか VQ.EXE をたどれません。何も変えていません。',
        damaged_folder: 'このディスクイメージのフォルダーが壊れていて、イメージ全体から VQ.EXE を探せません。rid-image ならパスを指定して選べます。何も変えていません。',
        no_target: 'このディスクイメージには VQ.EXE がありません。',
        unknown_image: 'このページと rid-image が対応していない種類のディスクイメージです。何も読まず、何も変えていません。対応しているのは HDI、NHD、THD、FDI、D88 (D98、88D、98D)、NFD、DIM、DCP、DCU、VHD とベタイメージ (ヘッダーのないイメージ) です。',
        several_targets: 'rid-image ではこのどれかを指定します。このページでは下で選んでください。',
        short_palette: 'パレットファイルには少なくとも 48 バイト (16 色分の赤・緑・青) が必要です。',
        not_a_colour: 'この行は色として読めません。',
        value_too_large: 'この行に 255 (ff) より大きい値があります。',
        too_few_colours: '一覧の色が 16 色に足りません。',
        too_many_colours: '一覧の色が 16 色を超えています。',
        not_rgb: 'このスウォッチファイルには RGB でない色 (CMYK、Lab、グレー) があります。RGB で書き出してから開き直してください。',
      },
      other_meaning: 'プログラムからのメッセージです。',
      rid_says: 'rid の出力',
      joined: '。',
    },
  };

  // The language chosen is kept in this browser alone, for the next visit.
  const KEY = 'rid-studio-language';
  const stored = () => {
    try {
      return localStorage.getItem(KEY);
    } catch (e) {
      return null; // storage refused: the browser's language
    }
  };
  let lang = stored() in WORDS ? stored() : (navigator.language || 'en').toLowerCase().startsWith('ja') ? 'ja' : 'en';
  return {
    get lang() {
      return lang;
    },
    set lang(to) {
      lang = to;
    },
    // The user's choice, kept.
    choose(to) {
      lang = to;
      try {
        localStorage.setItem(KEY, to);
      } catch (e) {
        // kept for this visit only
      }
    },
    now: () => WORDS[lang],
    // A later part's own words, by language.
    add(more) {
      for (const l of Object.keys(more)) Object.assign(WORDS[l], more[l]);
    },
  };
})();
