#include <malloc.h>

#include "console_compiler/console_compiler.h"

int main(int argc, char** argv) {
  // A compile builds and frees the tables and segments of each file in turn. The C
  // library's defaults give large blocks back to the system at once (trim, own mappings
  // above 128 KiB), and the next file then faults the same memory in page by page again:
  // more than half of a many-file compile's time. The freed memory is kept for reuse.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  return dvc::RunConsoleCompiler(argc, argv);
}
