// Emscripten's pread and pwrite take the offset's low 32 bits alone, as a
// signed number: a file's bytes past 2 GiB would be read from the wrong
// place, or not at all. Node's own calls take the whole offset.
mergeInto(LibraryManager.library, {
  $transfer_at: function(transfer, fd, iov, iovcnt, low, high, pnum) {
    try {
      var stream = SYSCALLS.getStreamFromFD(fd);
      HEAP32[pnum >> 2] =
          transfer(stream, iov, iovcnt, high * 4294967296 + (low >>> 0));
      return 0;
    } catch (e) {
      if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
  },
  fd_pread__deps: ['$transfer_at'],
  fd_pread: function(fd, iov, iovcnt, low, high, pnum) {
    return transfer_at(SYSCALLS.doReadv, fd, iov, iovcnt, low, high, pnum);
  },
  fd_pwrite__deps: ['$transfer_at'],
  fd_pwrite: function(fd, iov, iovcnt, low, high, pnum) {
    return transfer_at(SYSCALLS.doWritev, fd, iov, iovcnt, low, high, pnum);
  },
});
