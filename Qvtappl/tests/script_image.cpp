// The compiler's streams and counter are process-wide: each compile gets a fresh error
// stream and a zero counter, and leaves them closed.
#include "Qvtappl/tests/script_image.h"

#include <cstdio>
#include <stdexcept>

#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/entry/dx_output.h"

namespace appltest {

std::vector<std::uint8_t> CompileScript(const std::string& source) {
  dvclib::Compiler().total_errors = 0;
  dvclib::ErrorFile = std::tmpfile();
  std::vector<std::uint8_t> image;
  const bool ok = dvclib::CompileSourceText("TEST.DV", source, &image);
  std::string messages;
  if (dvclib::ErrorFile != nullptr) {
    std::rewind(dvclib::ErrorFile);
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, dvclib::ErrorFile) != nullptr) messages += buffer;
  }
  dvclib::CloseErrorFile();
  dvclib::Compiler().total_errors = 0;
  if (!ok) throw std::runtime_error("compile failed:\n" + messages);
  return image;
}

}  // namespace appltest
