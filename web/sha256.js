// SHA-256 taken a slice at a time, so that a file of any size is hashed
// without being held whole (the browser's own digest wants every byte at
// once). The core computes it (src/core/sha256.cc), in WebAssembly, some
// times faster than script; one hash at a time, as the hashing worker asks.
studio.sha256 = () => {
  'use strict';

  // The core's room for a slice, kept from one hash to the next.
  let room = studio.sha256.room || { at: 0, size: 0 };
  studio.sha256.room = room;
  Module._studio_sha256_start();
  const hash = {
    update(bytes) {
      if (bytes.length > room.size) {
        if (room.size) Module._free(room.at);
        room.at = Module._malloc(bytes.length);
        room.size = bytes.length;
      }
      Module.HEAPU8.set(bytes, room.at);
      Module._studio_sha256_update(room.at, bytes.length);
      return hash;
    },
    // The digest in hex; the hash takes nothing more after it.
    hex() {
      const at = Module._malloc(32);
      Module._studio_sha256_final(at);
      const digest = Module.HEAPU8.slice(at, at + 32);
      Module._free(at);
      return [...digest].map((v) => v.toString(16).padStart(2, '0')).join('');
    },
  };
  return hash;
};
