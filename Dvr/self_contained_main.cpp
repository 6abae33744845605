// dvr as it is installed: a run that may load a library built on the project's libraries
// goes to dvr-shared (shared_runner_handoff.h); every other run stays in this process.
// Such a run starts no other task, so its one task runs on the main thread, and the
// program file read for the choice is the one run.
#include <cstdint>
#include <vector>

#include "Dvr/console_runner.h"
#include "Dvr/shared_runner_handoff.h"

int main(int argc, char** argv) {
  std::vector<std::uint8_t> image;
  if (dvr::RunNeedsSharedRunner(argc, argv, &image)) return dvr::RunInSharedRunner(argv);
  return dvr::RunConsoleRunner(argc, argv, image);
}
