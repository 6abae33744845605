#include <malloc.h>

#include "console_compiler/console_compiler.h"

int main(int argc, char** argv) {
  // Each file's compile frees what it built, and the next one builds as much again: the
  // heap is kept instead of being given back and faulted in anew for every file.
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
  mallopt(M_TOP_PAD, 4 * 1024 * 1024);
  return dvc::RunConsoleCompiler(argc, argv);
}
