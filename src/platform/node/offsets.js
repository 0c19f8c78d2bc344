// Emscripten's pread and pwrite take the offset's low 32 bits alone, as a
// signed number: a file's bytes past 2 GiB would be read from the wrong
// place, or not at all. Node's own calls take the whole offset.
mergeInto(LibraryManager.library, {
  $whole_offset: function(low, high) {
    return high * 4294967296 + (low >>> 0);
  },
  fd_pread__deps: ['$whole_offset'],
  fd_pread: function(fd, iov, iovcnt, offset_low, offset_high, pnum) {
    try {
      var stream = SYSCALLS.getStreamFromFD(fd);
      var num = SYSCALLS.doReadv(stream, iov, iovcnt,
                                 whole_offset(offset_low, offset_high));
      HEAP32[pnum >> 2] = num;
      return 0;
    } catch (e) {
      if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
  },
  fd_pwrite__deps: ['$whole_offset'],
  fd_pwrite: function(fd, iov, iovcnt, offset_low, offset_high, pnum) {
    try {
      var stream = SYSCALLS.getStreamFromFD(fd);
      var num = SYSCALLS.doWritev(stream, iov, iovcnt,
                                  whole_offset(offset_low, offset_high));
      HEAP32[pnum >> 2] = num;
      return 0;
    } catch (e) {
      if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
  },
});
