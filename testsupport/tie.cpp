// qvt_tie program args...: becomes the program, which the kernel kills when the process
// that started the tie ends, however it ends (testsupport::TiedToThisProcess). A program
// of its own, beside the test programs: a test program started as its own tie loaded all
// its libraries and set up every test once more before the exec, at every helper server
// and every tied child (under AddressSanitizer a third of a second each).
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) return 127;
  // A parent that ended before the tie took hold would never kill the program.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() == 1) return 126;
  execv(argv[1], argv + 1);
  return 127;
}
