// Node's file system has hard links, though Emscripten's system calls say
// there are none: a new file gets its name by a link, which never replaces
// a name that exists.
mergeInto(LibraryManager.library, {
  __syscall_linkat: function(olddirfd, oldpath, newdirfd, newpath, flags) {
    try {
      oldpath = SYSCALLS.calculateAt(olddirfd, SYSCALLS.getStr(oldpath));
      newpath = SYSCALLS.calculateAt(newdirfd, SYSCALLS.getStr(newpath));
      require('fs').linkSync(oldpath, newpath);
      return 0;
    } catch (e) {
      if (!e.code || !(e.code in ERRNO_CODES)) throw e;
      return -ERRNO_CODES[e.code];
    }
  },
});
