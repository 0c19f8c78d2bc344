// The core, in WebAssembly, the same that the programs are built from: on
// the page it lists colours and gives its messages, in the worker it reads
// and patches the user's files (worker.js).
studio.core = (() => {
  'use strict';

  // Places `inputs` (bytes copied in) and `outputs` (sizes, zeroed) in the
  // core's memory, for a call given `args` and then a pointer to each.
  function placed(args, inputs, outputs) {
    const pointers = [];
    const place = (size) => {
      const p = Module._malloc(Math.max(size, 1));
      pointers.push(p);
      return p;
    };
    try {
      const ins = inputs.map((bytes) => {
        const p = place(bytes.length);
        Module.HEAPU8.set(bytes, p);
        return p;
      });
      const outs = outputs.map((size) => {
        const p = place(size);
        Module.HEAPU8.fill(0, p, p + size);
        return p;
      });
      return {
        args: args.concat(ins, outs),
        // Read from the memory afresh: a call may have grown, and so
        // replaced, it.
        answer: (result) => ({ result, outputs: outs.map((p, i) => Module.HEAPU8.slice(p, p + outputs[i])) }),
        free: () => pointers.forEach((p) => Module._free(p)),
      };
    } catch (e) {
      pointers.forEach((p) => Module._free(p));
      throw e;
    }
  }

  // Calls the core's `name`; gives its result and each output's bytes,
  // everything freed whatever the call did.
  function call(name, args, inputs, outputs) {
    const p = placed(args, inputs, outputs);
    try {
      return p.answer(Module.ccall(name, 'number', p.args.map(() => 'number'), p.args));
    } finally {
      p.free();
    }
  }

  // The same for a call that reads a file, which waits for the file.
  async function reading(name, args, inputs, outputs) {
    const p = placed(args, inputs, outputs);
    try {
      return p.answer(await Module.ccall(name, 'number', p.args.map(() => 'number'), p.args, { async: true }));
    } finally {
      p.free();
    }
  }

  // studio.cc's kind codes, then those of a file given as a palette alone.
  const KINDS = [null, 'image', 'program', 'unknown_image', 'picture', 'zip', 'empty', 'binary'];
  const number = (bytes, get) => new DataView(bytes.buffer)[get](0, true);
  // A name as the core takes one: UTF-8, ending in NUL.
  const cString = (text) => new TextEncoder().encode(text + '\0');
  // The paths the last find or patch found inside a disk image, in UTF-8,
  // each folder by its long name where it has one.
  function paths() {
    const text = Module.UTF8ToString(Module.ccall('studio_paths', 'number', [], []));
    return text.split('\n').filter((line) => line);
  }
  const text = (name, id) => Module.UTF8ToString(Module.ccall(name, 'number', ['number'], [id]));
  // The last call's message, its subject in place, as the programs print it.
  const said = () => Module.UTF8ToString(Module.ccall('studio_said', 'number', [], []));

  return {
    // The file `id` of `size` bytes, as the worker holds it, `name` to the
    // user: VQ.EXE, or a disk image holding it (`choice` picks one of
    // several).
    async find(id, size, choice, name) {
      const r = await reading('studio_find', [id, size, choice], [cString(name)], [48, 8]);
      return { id: r.result, said: said(), rgb: r.outputs[0], blockAt: number(r.outputs[1], 'getFloat64'), paths: paths() };
    },
    async patch(id, size, choice, name, rgb) {
      const r = await reading('studio_patch', [id, size, choice], [cString(name), rgb], []);
      return { id: r.result, said: said(), paths: paths() };
    },
    async readPalette(id, size, name) {
      const r = await reading('studio_read_palette', [id, size], [cString(name)], [48]);
      return { id: r.result, said: said(), rgb: r.outputs[0] };
    },
    async readList(id, size, name) {
      const r = await reading('studio_read_list', [id, size], [cString(name)], [48, 4]);
      return { id: r.result, said: said(), rgb: r.outputs[0], line: number(r.outputs[1], 'getInt32') };
    },
    // What the file is, by its content and `name`: 'image' (a disk image
    // the core reads), 'program' (a DOS program), 'unknown_image' (a disk
    // image of a kind it does not read), 'picture', 'zip', or null.
    async kind(id, size, name) {
      const r = await reading('studio_kind', [id, size], [cString(name)], []);
      return KINDS[r.result] || null;
    },
    // How the file is read as a palette: 'list' (text or a swatch file, as
    // rid-make reads one, `swatches` telling the second), 'palette' (as rid
    // reads a palette file), or refused as a kind of kind()'s, 'empty' or
    // 'binary' (bytes of none of the kinds, past 48).
    async paletteReading(id, size) {
      const r = await reading('studio_palette_reading', [id, size], [], []);
      if (r.result <= 1) return { read: 'list', swatches: r.result === 1 };
      return r.result === 2 ? { read: 'palette' } : { refused: KINDS[r.result - 2] };
    },
    // The form of a picture by its first bytes: 'png', 'gif', 'bmp',
    // 'jpeg', or null.
    pictureForm: (head) => [null, 'png', 'gif', 'bmp', 'jpeg'][call('studio_picture_form', [head.length], [head], []).result],
    // A colour code typed alone, as rid-make reads one in a list: its
    // levels, or null.
    colourCode(text) {
      const r = call('studio_colour_code', [], [cString(text)], [3]);
      return r.result ? [...r.outputs[0]] : null;
    },
    listing: (rgb) => Module.UTF8ToString(call('studio_listing', [], [rgb], []).result),
    // The words of the message `name` said of `subject` (null: VQ.EXE
    // itself), for a file the core was never given.
    say(name, subject) {
      const id = studio.core.id(name);
      const said = subject === null ? Module.ccall('studio_say', 'number', ['number', 'number'], [id, 0])
        : call('studio_say', [id], [cString(subject)], []).result;
      return Module.UTF8ToString(said);
    },
    name: (id) => text('studio_message_name', id),
    succeeded: (id) => Module.ccall('studio_succeeded', 'number', ['number'], [id]) === 1,
    // The id of a message by its name: the table ends where names do.
    id(name) {
      for (let id = 0; ; id++) {
        const found = studio.core.name(id);
        if (found === name || found === '') return id;
      }
    },
  };
})();
