// The process's start, run in a child of its own since it changes the
// process.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/console.h"

namespace {

// 0 when descriptor `fd` is /dev/null, open for reading and writing.
int check_dev_null(int fd) {
  struct stat null_st, st;
  if (stat("/dev/null", &null_st) != 0 || fstat(fd, &st) != 0) return 2;
  if (!S_ISCHR(st.st_mode) || st.st_rdev != null_st.st_rdev) return 3;
  return (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR ? 0 : 4;
}

TEST(start_process, puts_dev_null_in_place_of_a_closed_standard_stream) {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fd);
      _exit(start_process() ? check_dev_null(fd) : 1);
    }
    int status;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "descriptor " << fd;
  }
}

}  // namespace
