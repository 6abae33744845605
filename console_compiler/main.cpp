#include "console_compiler/console_compiler.h"
#include "platform/base/memory_pages.h"

int main(int argc, char** argv) {
  // A compile builds and frees the tables and segments of each file in turn; without
  // this, more than half of a many-file compile's time goes to faulting the memory freed
  // by one file in again for the next.
  platform::KeepFreedMemoryForReuse();
  return dvc::RunConsoleCompiler(argc, argv);
}
