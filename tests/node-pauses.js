// Preloaded into node (node --require) by tests/runs-at-once: each read
// and write of a file at a position pauses first, for up to 10 ms, as a
// busy system may set a process aside between two calls, so that two runs'
// calls interleave. The node counterpart of the fault library's "pause".
'use strict';
const fs = require('fs');
const pause = () => {
  const until = Date.now() + Math.random() * 10;
  while (Date.now() < until) { /* the process is set aside */ }
};
for (const name of ['readSync', 'writeSync']) {
  const call = fs[name];
  fs[name] = function (...args) {
    pause();
    return call.apply(this, args);
  };
}
