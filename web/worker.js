// The page's worker: the core reads the user's files there, streamed from
// the File a slice at a time as it asks for them, into the same memory
// each time, so that a file of any size is never held whole. (A slice read
// whole, by FileReaderSync, is a new buffer each time, and they pile up to
// hundreds of megabytes before they are collected.) The page asks by
// message and is answered by message, told of the bytes done meanwhile,
// and may cancel; a second worker hashes, so that a large file's SHA-256
// holds up nothing else, and a worker of its own reads the file for it
// meanwhile.
studio.worker = (() => {
  'use strict';

  // The page's one script, which the workers run too: only as it first
  // runs does the page know which it is.
  const script = typeof document !== 'undefined' && document.currentScript ? document.currentScript.textContent : '';
  const SLICE = 4 << 20;
  // The hash's slices: smaller, as two are held at once, in their reader
  // and in the hash, and 1 MiB is as fast.
  const HASH_SLICE = 1 << 20;

  // ---- In the worker ---------------------------------------------------------

  // A counter to tell the length of each piece a stream reads. Chromium
  // keeps the pieces its streams read through (some 30 MB a GiB) until a
  // major collection, which reading alone never prompts; a buffer of 16 MiB
  // made every 16 MiB read, never touched and so never resident, counts
  // towards the collector's limit on memory outside its heap and prompts
  // one (it halves what Firefox holds too). Whole in itself, as the hash's
  // reader is given its text.
  function collecting() {
    const every = 16 << 20;
    let read = 0;
    let spare = null;
    return (bytes) => {
      read += bytes;
      if (read < every) return;
      read = 0;
      try {
        // Held, if only for a moment, so that it is made.
        spare = new ArrayBuffer(every);
      } catch (e) {
        // no room for even an untouched one: nothing to prompt with
      }
      spare = null;
    };
  }
  const collect = collecting();

  // The bytes of `blob` from `at` on, read through one buffer of `size`.
  function stream(blob, at, size) {
    const reader = blob.slice(at).stream().getReader({ mode: 'byob' });
    let buffer = new ArrayBuffer(size);
    return {
      at,
      // The next bytes, up to `most`, in a view of the buffer that the next
      // read reuses; an empty view at the end.
      async next(most) {
        const { done, value } = await reader.read(new Uint8Array(buffer, 0, Math.min(most, buffer.byteLength)));
        buffer = value ? value.buffer : new ArrayBuffer(size);
        if (done || !value) return new Uint8Array(0);
        this.at += value.length;
        collect(value.length);
        return value;
      },
      close: () => reader.cancel().catch(() => {}),
    };
  }

  // The call at work (one at a time): its ticket, whether the page has
  // cancelled it, and the bytes it has read, which the page is told of
  // every tenth of a second, not for each of a stream's pieces of a few
  // KiB. Counted, not the furthest byte: the core reads a disk image's end
  // first. The worker then hears its messages: a stream whose bytes are
  // already there goes on in promises alone, and would keep a cancel
  // waiting behind the whole file.
  let work = null;
  const stopped = () => work !== null && work.cancelled;
  // The page's tests' hold, { call, at, release }: the next call `call`
  // waits once it has counted `at` bytes, its bar surely shown, until they
  // let it go (hold, on the page).
  let paused = null;
  function counted(bytes) {
    if (!work) return null;
    work.done += bytes;
    if (paused && !paused.release && paused.call === work.call && work.done >= paused.at) {
      self.postMessage({ ticket: work.ticket, progress: work.done });
      self.postMessage({ ticket: work.ticket, held: work.done });
      return new Promise((done) => { paused.release = done; });
    }
    const now = performance.now();
    if (now - work.told < 100) return null;
    work.told = now;
    self.postMessage({ ticket: work.ticket, progress: work.done });
    return new Promise((done) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = done;
      channel.port2.postMessage(0);
    });
  }

  // The files of the call going on, by the id the core is given: the Blob,
  // its stream, and the bytes the core wrote, which its later reads see.
  const files = new Map();
  let nextId = 1;
  async function holding(blob, work) {
    const id = nextId++;
    const file = { blob, writes: [], stream: null };
    files.set(id, file);
    try {
      const result = await work(id, file);
      // Told apart from a file that cannot be read at all.
      if (file.changed && result && typeof result === 'object') result.changed = true;
      return result;
    } finally {
      if (file.stream) file.stream.close();
      files.delete(id);
    }
  }

  // The core's reads and writes (src/platform/web/files.cc). A read where the
  // last ended goes on with the same stream.
  async function read(id, at, size, into) {
    const file = files.get(id);
    // Cancelled, the core is told the file cannot be read, and ends as it
    // does for any such file; the page throws away what it answers.
    if (stopped()) return -1;
    try {
      if (!file.stream || file.stream.at !== at) {
        if (file.stream) file.stream.close();
        file.stream = stream(file.blob, at, SLICE);
      }
      let got = 0;
      while (got < size) {
        const bytes = await file.stream.next(size - got);
        if (!bytes.length) break;
        Module.HEAPU8.set(bytes, into + got);
        got += bytes.length;
        await counted(bytes.length);
        if (stopped()) return -1;
      }
      // Ending short of its size, the file has changed since it was chosen:
      // Firefox reads what is there now, where Chromium refuses.
      if (got < Math.min(size, file.blob.size - at)) {
        file.changed = true;
        return -1;
      }
      for (const w of file.writes) {
        const from = Math.max(w.at, at);
        const to = Math.min(w.at + w.bytes.length, at + got);
        if (from < to) Module.HEAPU8.set(w.bytes.subarray(from - w.at, to - w.at), into + from - at);
      }
      return got;
    } catch (e) {
      // A file changed since it was chosen, Chromium refuses: its stream
      // with a TypeError that could be anything, a read whole with
      // NotReadableError, which the file's being gone does not give.
      file.changed = await file.blob.slice(0, 1).arrayBuffer().then(() => false, (why) => why.name === 'NotReadableError');
      return -1;
    }
  }
  function write(id, at, size, from) {
    files.get(id).writes.push({ at, bytes: Module.HEAPU8.slice(from, from + size) });
    return 1;
  }

  // The reader of a file to hash, a worker of its own for each, which the
  // page makes as the hash begins and ends as it ends; its slices and their
  // buffers go by the page to the hashing worker and back. (A worker that a
  // worker makes, Firefox now and then never starts; a port between two
  // workers is slower by half in Firefox; one reader kept for many files,
  // Chromium stops reading after some sixty.) Each slice is sent on, its
  // buffer moved and not copied, and comes back to be read into again; two
  // in all, one read while the other is hashed. null ends the file, a
  // string says why it could not be read.
  function readSlices() {
    const collect = collecting();
    onmessage = async ({ data: { blob, size } }) => {
      const free = [new ArrayBuffer(size), new ArrayBuffer(size)];
      let wake = null;
      onmessage = ({ data }) => {
        free.push(data);
        if (wake) wake();
      };
      try {
        const reader = blob.stream().getReader({ mode: 'byob' });
        for (let done = false; !done;) {
          while (!free.length) await new Promise((w) => { wake = w; });
          // Filled before it is sent: Firefox reads 64 KiB at most at a time.
          let buffer = free.pop();
          let got = 0;
          while (got < size && !done) {
            const read = await reader.read(new Uint8Array(buffer, got, size - got));
            done = read.done;
            buffer = read.value.buffer;
            got += read.value.length;
            collect(read.value.length);
          }
          if (got) postMessage(new Uint8Array(buffer, 0, got), [buffer]);
        }
        postMessage(null);
      } catch (e) {
        postMessage(String(e));
      }
    };
  }
  let readerSource = null;
  const readerUrl = () => readerSource ||
    (readerSource = URL.createObjectURL(new Blob([`${collecting}\n(${readSlices})()`], { type: 'text/javascript' })));

  // Where the hash at work takes the slices of its file.
  let sliced = null;

  const core = studio.core;
  const calls = {
    // What a file is, by its content, whatever type the browser gives it
    // (Firefox gives a .RGB file image/x-rgb), `name` telling a disk image
    // too: null for a palette or a list.
    kind: ({ blob, name }) => holding(blob, (id) => core.kind(id, blob.size, name)),
    exe: ({ blob, name, choice }) => holding(blob, (id) => core.find(id, blob.size, choice, name)),
    // The writes are the patched file's difference from the one given.
    patch: ({ blob, name, rgb, choice }) => holding(blob, async (id, file) =>
      Object.assign(await core.patch(id, blob.size, choice, name, rgb), { writes: file.writes })),
    // Read as the core says a file given as a palette is read, by its
    // content whatever its name; `binary` for a palette file's bytes.
    async palette({ blob, name }) {
      const how = await holding(blob, (id) => core.paletteReading(id, blob.size));
      if (how.refused) return { refused: how.refused, binary: true };
      const binary = how.read === 'palette';
      const got = await holding(blob, (id) =>
        (binary ? core.readPalette(id, blob.size, name) : core.readList(id, blob.size, name)));
      return Object.assign(got, { binary });
    },
    // Read by its reader (readSlices), which the page is asked for, the
    // file's reading and its hash overlap. Each slice comes as an event of
    // its own, so a cancel is heard between them without a pause; each is
    // taken after the one before, which a hold may keep waiting.
    sha256: () => new Promise((done, failed) => {
      const hash = studio.sha256();
      const ticket = work.ticket;
      let taken = Promise.resolve();
      const take = async (data) => {
        if (!sliced) return;
        if (data instanceof Uint8Array) {
          hash.update(data);
          await counted(data.length);
          if (!stopped()) {
            self.postMessage({ ticket, buffer: data.buffer }, [data.buffer]);
            return;
          }
        }
        sliced = null;
        if (stopped()) done(null);
        else if (data === null) done(hash.hex());
        else failed(new Error(data));
      };
      sliced = (data) => { taken = taken.then(() => take(data)); };
      self.postMessage({ ticket, read: HASH_SLICE });
    }),
  };

  // One call at a time: the core's is suspended while it waits for a file.
  // A cancel is heard at once, between the slices of the call at work.
  function serve() {
    let last = Promise.resolve();
    const cancelled = new Set();
    const answer = async ({ ticket, call, arg }) => {
      work = { ticket, call, done: 0, told: 0, cancelled: cancelled.delete(ticket) };
      let said;
      try {
        said = work.cancelled ? {} : { result: await calls[call](arg) };
      } catch (error) {
        said = { error: String(error) };
      }
      // The bytes counted go with the answer, for the page's tests.
      self.postMessage(Object.assign({ ticket, counted: work.done }, work.cancelled ? { cancelled: true } : said));
      work = null;
    };
    self.onmessage = (e) => {
      const { call, arg, ticket, slice } = e.data;
      // A slice of a hash that has ended is dropped.
      if (slice !== undefined) {
        if (sliced && work && work.ticket === ticket) sliced(slice);
      } else if (call === 'hold') {
        paused = { call: arg, at: e.data.at, release: null };
      } else if (call === 'release') {
        if (paused && paused.release) paused.release();
        paused = null;
      } else if (call !== 'cancel') last = last.then(() => answer(e.data));
      else if (work && work.ticket === arg) work.cancelled = true;
      else cancelled.add(arg);
    };
  }

  // ---- On the page -----------------------------------------------------------

  const workers = {};
  const waiting = new Map();
  let tickets = 0;
  // The page's tests' hold of a call (hold, below).
  let held = null;
  function made(name) {
    if (!workers[name]) {
      const url = URL.createObjectURL(new Blob([script], { type: 'text/javascript' }));
      const worker = new Worker(url);
      worker.onmessage = (e) => {
        const { ticket, result, error, progress, cancelled, read, buffer, counted } = e.data;
        if (held && e.data.held !== undefined) {
          held.ticket = ticket;
          held.heard(e.data.held);
          return;
        }
        if (held && held.ticket === ticket && counted !== undefined) held.ended(counted);
        const asked = waiting.get(ticket);
        if (!asked) return;  // a slice's buffer after its hash
        const { done, failed, task } = asked;
        if (progress !== undefined) {
          if (task) task.progress(progress);
        } else if (read !== undefined) {
          asked.reader = new Worker(readerUrl());
          asked.reader.onmessage = ({ data }) =>
            worker.postMessage({ ticket, slice: data }, data instanceof Uint8Array ? [data.buffer] : []);
          asked.reader.postMessage({ blob: asked.arg, size: read });
        } else if (buffer !== undefined) {
          if (asked.reader) asked.reader.postMessage(buffer, [buffer]);
        } else {
          waiting.delete(ticket);
          if (asked.reader) asked.reader.terminate();
          if (cancelled) done({ cancelled });
          else if (error === undefined) done(result);
          else failed(new Error(error));
        }
      };
      workers[name] = worker;
    }
    return workers[name];
  }
  // The answer to `call` with `arg`, from the core's worker or, for
  // sha256, the hashing one; `task` (progress.js), where given, is told the
  // bytes done and can stop the call, which then answers { cancelled }.
  function ask(call, arg, task) {
    const ticket = ++tickets;
    const worker = made(call === 'sha256' ? 'hash' : 'core');
    return new Promise((done, failed) => {
      waiting.set(ticket, { done, failed, task, arg, reader: null });
      if (task) task.stop = () => waiting.has(ticket) && worker.postMessage({ call: 'cancel', arg: ticket });
      worker.postMessage({ ticket, call, arg });
    }).finally(() => task && task.end());
  }

  // A seam for the page's tests, which must know a bar is there when they
  // press its Cancel, whatever the machine's speed: the next call `call`
  // waits once it has counted `at` bytes, until `release`. `held` gives
  // the bytes counted as it waits, `end` those counted by the time the
  // call ended, so that a test can tell how far it went after a cancel.
  function hold(call, at) {
    const worker = made(call === 'sha256' ? 'hash' : 'core');
    const h = { release: () => worker.postMessage({ call: 'release' }) };
    h.held = new Promise((done) => { h.heard = done; });
    h.end = new Promise((done) => { h.ended = done; });
    held = h;
    worker.postMessage({ call: 'hold', arg: call, at });
    return h;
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

  // Both workers, made as the page starts, so that a file's open costs
  // only the file's reading.
  const start = () => ['core', 'hash'].forEach(made);

  return { read, write, serve, start, ask, hold, written, inWorker: typeof document === 'undefined' };
})();
