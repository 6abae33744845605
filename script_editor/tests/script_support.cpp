/*
 * Compiles source text into an image in memory, moves whole files as raw bytes, and records what a
 * running program reports. A compile borrows the compiler's global error file and error count and
 * resets both afterwards, so compiles must not overlap. The recorder guards its text with a mutex,
 * so output can be read while a program is still printing.
 */
#include "script_editor/tests/script_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/entry/dx_output.h"

namespace morvscript::testing {

std::vector<std::uint8_t> CompileImage(const std::string& source) {
  std::FILE* errors = std::tmpfile();
  dvclib::ErrorFile = errors;
  dvclib::Compiler().total_errors = 0;
  std::vector<std::uint8_t> image;
  const bool ok = dvclib::CompileSourceText("SKRIPT.DV", source + "\n", &image);
  dvclib::ErrorFile = nullptr;
  dvclib::Compiler().total_errors = 0;
  if (errors != nullptr) std::fclose(errors);
  EXPECT_TRUE(ok) << source;
  return image;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

intptr_t RecordingCallBack::Call(int code, void* first, void*) {
  if (code == 4100 && first != nullptr) {
    std::lock_guard lock(mutex_);
    output_ += static_cast<const char*>(first);
  }
  if (code == 4155) {
    if (onEnd) onEnd(first);
    // Counted after onEnd, so whoever sees the count rise knows the handler has returned.
    ++ends;
    return 0;
  }
  return reinterpret_cast<intptr_t>(first);
}

std::string RecordingCallBack::Output() {
  std::lock_guard lock(mutex_);
  return output_;
}

}  // namespace morvscript::testing
