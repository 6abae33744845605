// A fixture for compiler tests: resets the compiler's process-wide state (switches,
// counter, streams, sources) around each test and captures the error and list streams.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/base/source_file.h"

namespace dvclib::testing {

inline std::string ReadStream(std::FILE* stream) {
  if (stream == nullptr) return "";
  std::fflush(stream);
  long end = std::ftell(stream);
  std::rewind(stream);
  std::string text(static_cast<std::size_t>(end), '\0');
  std::size_t got = std::fread(text.data(), 1, text.size(), stream);
  text.resize(got);
  std::fseek(stream, 0, SEEK_END);
  return text;
}

inline void ResetSwitches() {
  CompilerState& state = Compiler();
  for (std::atomic<Flag> CompilerState::*flag :
       {&CompilerState::debug_switch, &CompilerState::opcode_list_switch, &CompilerState::source_list_switch,
        &CompilerState::prepro_list_switch, &CompilerState::line_number_switch, &CompilerState::stat_switch,
        &CompilerState::compile_switch, &CompilerState::run_switch, &CompilerState::pause_switch}) {
    state.*flag = kFlagOff;
  }
  state.total_errors = 0;
}

class CompilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSwitches();
    ErrorFile = std::tmpfile();
    ListFile = nullptr;
  }
  void TearDown() override {
    ClearSourceFiles(nullptr);
    CloseErrorFile();
    CloseListFile();
    ResetSwitches();
  }

  // Captures the list stream from now on.
  void CaptureListing() { ListFile = std::tmpfile(); }

  std::string Errors() const { return ReadStream(ErrorFile); }
  std::string Listing() const { return ReadStream(ListFile); }

  // A memory source with the text, made current; ClearSourceFiles frees it.
  static MemSourceFile* CurrentMemSource(const std::string& name, const std::string& text) {
    auto* source = new MemSourceFile();
    source->SetName(name);
    source->SetLineBuffer(text);
    source->SetCurrent();
    return source;
  }
};

}  // namespace dvclib::testing
