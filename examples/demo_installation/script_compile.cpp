/*
 * Compiles one script source held in memory into its program image, holding a lock throughout
 * because the compiler's error count and error file are globals, which are set up before the run
 * and cleared after it, before a failure is thrown.
 */
#include "examples/demo_installation/script_compile.h"

#include <cstdio>
#include <stdexcept>

#include "Dvclib/base/compile_lock.h"
#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/entry/dx_output.h"

namespace demo {

std::vector<std::uint8_t> CompileDemoSource(const char* name, const char* source) {
  const dvclib::CompileLock one_compile;
  dvclib::Compiler().total_errors = 0;
  dvclib::ErrorFile = std::tmpfile();
  std::vector<std::uint8_t> image;
  const bool ok = dvclib::CompileSourceText(name, source, &image);
  dvclib::CloseErrorFile();
  dvclib::Compiler().total_errors = 0;
  if (!ok) throw std::runtime_error(std::string("the demo's ") + name + " does not compile");
  return image;
}

}  // namespace demo
