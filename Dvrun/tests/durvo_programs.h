// DURVO programs for the run time's tests: compiled in memory with the compiler, then run
// in a MacMacro on the run-time threads with an I/O call-back that keeps what they print.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "Dvclib/base/compile_lock.h"
#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/entry/dx_output.h"
#include "Dvrun/host/mac_macro.h"
#include "Dvrun/loader/script_program.h"
#include "Dvrun/tests/script_test_support.h"

namespace dvrun::test {

// The image of the source, compiled as the module file `name`; a source that does not
// compile throws with the messages.
inline std::vector<std::uint8_t> CompileDurvo(const std::string& source, const std::string& name = "PROG.DV") {
  const dvclib::CompileLock one_compile;
  std::FILE* errors = std::tmpfile();
  dvclib::ErrorFile = errors;
  dvclib::Compiler().total_errors = 0;
  std::vector<std::uint8_t> image;
  bool ok = dvclib::CompileSourceText(name, source + "\n", &image);
  std::string messages;
  if (errors != nullptr) {
    std::rewind(errors);
    char buffer[512];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, errors)) > 0) messages.append(buffer, got);
    std::fclose(errors);
  }
  dvclib::ErrorFile = nullptr;
  dvclib::Compiler().total_errors = 0;
  if (!ok) throw std::runtime_error("compile failed:\n" + messages);
  return image;
}

// A compiled program in a MacMacro whose output (4100) and error boxes (4126) are kept.
class DurvoProgram {
 public:
  explicit DurvoProgram(const std::string& source)
      : image_(CompileDurvo(source)), macro_(SString("PROG.DX"), std::span<const std::uint8_t>(image_), &io) {
    macro_.GetProgram()->set_io_callback(&io);
  }

  // Calls the STRING function without parameters; the output so far, then its result, or
  // "[error]" when the call failed.
  std::string Call(const char* function) {
    SString result = macro_.ExecAtS(macro_.FindFunction(function));
    if (macro_.LastCallFailed()) return io.output + "[error]";
    return io.output + std::string(result.View());
  }

  MacMacro& macro() { return macro_; }
  RecordingCallBack io;

 private:
  std::vector<std::uint8_t> image_;
  MacMacro macro_;
};

}  // namespace dvrun::test
