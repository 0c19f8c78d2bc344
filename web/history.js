// The colours' history: each change is a step to undo, and a run of changes
// to one thing (a slider dragged or pressed, digits typed) one step.
studio.history = () => {
  'use strict';

  let now = null;
  let run = null;
  const back = [];
  const ahead = [];
  const step = (from, to) => {
    run = null;
    if (!from.length) return false;
    to.push(now);
    now = from.pop();
    return true;
  };
  return {
    get now() {
      return now;
    },
    // `next` as the colours; made within the run `key` (if any) that the
    // last change began, it joins that change's step.
    set(next, key) {
      const joins = key !== undefined && key === run;
      if (now && !joins) back.push(now);
      ahead.length = 0;
      now = Uint8Array.from(next);
      run = key;
    },
    end() {
      run = null;
    },
    undo: () => step(back, ahead),
    redo: () => step(ahead, back),
    canUndo: () => back.length > 0,
    canRedo: () => ahead.length > 0,
  };
};
