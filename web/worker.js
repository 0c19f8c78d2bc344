// The page's worker: the core reads the user's files there, a slice at a
// time as it asks for them (FileReaderSync, which only a worker has), so
// that a file of any size is never held whole. The page asks by message
// and is answered by message; a second worker hashes, so that a large
// file's SHA-256 holds up nothing else.
studio.worker = (() => {
  'use strict';

  // The page's one script, which the workers run too: only as it first
  // runs does the page know which it is.
  const script = typeof document !== 'undefined' && document.currentScript ? document.currentScript.textContent : '';
  const SLICE = 4 << 20;

  // ---- In the worker ---------------------------------------------------------

  // The files of the call going on, by the id the core is given: the Blob,
  // and the bytes the core wrote, which its later reads see.
  const files = new Map();
  let nextId = 1;
  function holding(blob, work) {
    const id = nextId++;
    const file = { blob, writes: [] };
    files.set(id, file);
    try {
      return work(id, file);
    } finally {
      files.delete(id);
    }
  }

  // The core's reads and writes (src/web/platform-web.cc).
  function read(id, at, size, into) {
    const file = files.get(id);
    let bytes;
    try {
      bytes = new Uint8Array(new FileReaderSync().readAsArrayBuffer(file.blob.slice(at, at + size)));
    } catch (e) {
      return -1; // gone or changed since it was chosen
    }
    for (const w of file.writes) {
      const from = Math.max(w.at, at);
      const to = Math.min(w.at + w.bytes.length, at + bytes.length);
      if (from < to) bytes.set(w.bytes.subarray(from - w.at, to - w.at), from - at);
    }
    Module.HEAPU8.set(bytes, into);
    return bytes.length;
  }
  function write(id, at, size, from) {
    files.get(id).writes.push({ at, bytes: Module.HEAPU8.slice(from, from + size) });
    return 1;
  }

  // Each slice of `blob` in turn, to `use`; false as soon as it says so.
  function everySlice(blob, use) {
    const reader = new FileReaderSync();
    for (let at = 0; at < blob.size; at += SLICE) {
      if (!use(new Uint8Array(reader.readAsArrayBuffer(blob.slice(at, at + SLICE))))) return false;
    }
    return true;
  }

  // Text: printable bytes, tabs, line ends and the escapes of a swatch.
  const isText = (bytes) => bytes.every((b) => b >= 0x20 || b === 0x09 || b === 0x0a || b === 0x0d || b === 0x1b);

  const core = studio.core;
  const calls = {
    exe: (blob) => holding(blob, (id) => core.find(id, blob.size)),
    // The writes are the patched file's difference from the one given.
    patch: ({ blob, rgb }) => holding(blob, (id, file) => Object.assign(core.patch(id, blob.size, rgb), { writes: file.writes })),
    // Told by content, whatever the name: text as rid-make reads a list,
    // anything else as rid reads a palette file.
    palette(blob) {
      const binary = !everySlice(blob, isText);
      const got = holding(blob, (id) => (binary ? core.readPalette(id, blob.size) : core.readList(id, blob.size)));
      return Object.assign(got, { binary });
    },
    sha256(blob) {
      const hash = studio.sha256();
      everySlice(blob, (bytes) => hash.update(bytes));
      return hash.hex();
    },
  };

  function serve() {
    self.onmessage = (e) => {
      const { ticket, call, arg } = e.data;
      let answer;
      try {
        answer = { ticket, result: calls[call](arg) };
      } catch (error) {
        answer = { ticket, error: String(error) };
      }
      self.postMessage(answer);
    };
  }

  // ---- On the page -----------------------------------------------------------

  const workers = {};
  const waiting = new Map();
  let tickets = 0;
  function made(name) {
    if (!workers[name]) {
      const url = URL.createObjectURL(new Blob([script], { type: 'text/javascript' }));
      const worker = new Worker(url);
      worker.onmessage = (e) => {
        const { ticket, result, error } = e.data;
        const [done, failed] = waiting.get(ticket);
        waiting.delete(ticket);
        if (error === undefined) done(result);
        else failed(new Error(error));
      };
      workers[name] = worker;
    }
    return workers[name];
  }
  // The answer to `call` with `arg`, from the core's worker or, for
  // sha256, the hashing one.
  function ask(call, arg) {
    const ticket = ++tickets;
    return new Promise((done, failed) => {
      waiting.set(ticket, [done, failed]);
      made(call === 'sha256' ? 'hash' : 'core').postMessage({ ticket, call, arg });
    });
  }

  // The file `blob` with `writes` made to it, built of its own slices.
  function written(blob, writes) {
    const parts = [];
    let at = 0;
    for (const w of [...writes].sort((a, b) => a.at - b.at)) {
      parts.push(blob.slice(at, w.at), w.bytes);
      at = w.at + w.bytes.length;
    }
    parts.push(blob.slice(at));
    return new Blob(parts, { type: 'application/octet-stream' });
  }

  return { read, write, serve, ask, written, inWorker: typeof document === 'undefined' };
})();
