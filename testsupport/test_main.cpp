// The main of every test binary: runs a child function when asked to, else the tests.
#include <gtest/gtest.h>

#include "testsupport/child_process.h"

int main(int argc, char** argv) {
  int child = testsupport::MaybeRunChild(argc, argv);
  if (child >= 0) return child;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
