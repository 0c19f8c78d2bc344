// The core, in WebAssembly, the same that the programs are built from: on
// the page it lists colours and gives its messages, in the worker it reads
// and patches the user's files (worker.js).
studio.core = (() => {
  'use strict';

  // Calls the core's `name` with `args`, then a pointer to each of `inputs`
  // (bytes copied into its memory) and of `outputs` (sizes, zeroed). Gives
  // the call's result and each output's bytes; everything is freed,
  // whatever the call did.
  function call(name, args, inputs, outputs) {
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
      const all = args.concat(ins, outs);
      const result = Module.ccall(name, 'number', all.map(() => 'number'), all);
      // Read the memory afresh: a call may have grown, and so replaced, it.
      return { result, outputs: outs.map((p, i) => Module.HEAPU8.slice(p, p + outputs[i])) };
    } finally {
      pointers.forEach((p) => Module._free(p));
    }
  }

  const number = (bytes, get) => new DataView(bytes.buffer)[get](0, true);
  const text = (name, id) => Module.UTF8ToString(Module.ccall(name, 'number', ['number'], [id]));

  return {
    // The file `id` of `size` bytes, as the worker holds it.
    find(id, size) {
      const r = call('studio_find', [id, size], [], [48, 8]);
      return { id: r.result, rgb: r.outputs[0], blockAt: number(r.outputs[1], 'getFloat64') };
    },
    patch: (id, size, rgb) => ({ id: call('studio_patch', [id, size], [rgb], []).result }),
    readPalette(id, size) {
      const r = call('studio_read_palette', [id, size], [], [48]);
      return { id: r.result, rgb: r.outputs[0] };
    },
    readList(id, size) {
      const r = call('studio_read_list', [id, size], [], [48, 4]);
      return { id: r.result, rgb: r.outputs[0], line: number(r.outputs[1], 'getInt32') };
    },
    listing: (rgb) => Module.UTF8ToString(call('studio_listing', [], [rgb], []).result),
    name: (id) => text('studio_message_name', id),
    text: (id) => text('studio_message', id),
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
