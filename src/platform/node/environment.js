// A program run by node sees the process's environment, not the one
// Emscripten makes up for a page (LANG=C.UTF-8, USER=web_user...): the
// locale decides the messages' encoding. A name set to undefined is left
// out.
Module.preRun = [() => {
  for (const name of ['USER', 'LOGNAME', 'PATH', 'PWD', 'HOME', 'LANG', '_'])
    ENV[name] = undefined;
  Object.assign(ENV, process.env);
}];

// Emscripten takes the standard descriptors for terminals, always; a
// terminal is what changes the messages and the listing.
Module.onRuntimeInitialized = () => {
  const tty = require('tty');
  for (const fd of [0, 1, 2]) FS.streams[fd].tty = tty.isatty(fd);
};
