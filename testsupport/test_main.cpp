// The main of every test binary: runs a child function when asked to, else the tests.
#include <gtest/gtest.h>

#include "testsupport/child_process.h"

// Under LeakSanitizer: the system's font configuration library, which Qt loads for the
// window tests, keeps its caches until the process ends; those are not our leaks.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
  int child = testsupport::MaybeRunChild(argc, argv);
  if (child >= 0) return child;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
