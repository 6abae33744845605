// Fuzz target of the preprocessor, token reader and scanner: any bytes as a source text,
// read to its end. Every bad input must end as a compiler message (counted, or the fatal
// MacFatal), never as a crash or a hang. Messages go nowhere; includes look in a folder
// that does not exist; list and error files of "#compile" lines land in the scratch
// folder (see compiler_fuzz_folder.h).
#include <cstddef>
#include <cstdint>
#include <string>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/base/source_file.h"
#include "Dvclib/code/mac_type.h"
#include "Dvclib/fuzz/compiler_fuzz_folder.h"
#include "Dvclib/input/precompile.h"
#include "Dvclib/input/scanner.h"
#include "Qvtcom/base/library_startup.h"

namespace {

char g_fuzz_include_folder[] = "/nonexistent-include-folder";

void ScanWholeSource(const std::string& text) {
  auto* source = new dvclib::MemSourceFile();
  source->SetName("FUZZ.DV");
  source->SetLineBuffer(text);
  source->SetCurrent();
  try {
    dvclib::TypeTable types;
    dvclib::TokenReader reader(source);
    dvclib::Scanner scanner(reader, types);
    while (scanner.Next() == 0) {
    }
  } catch (const dvclib::MacFatal&) {
  }
  dvclib::ClearSourceFiles(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The base library frees its own folder text at unload: put it back after each run.
  char* saved_include_path = IncludePath;
  IncludePath = g_fuzz_include_folder;
  dvclib::ErrorFile = nullptr;
  dvclib::ListFile = nullptr;
  dvclib::Compiler().total_errors = 0;
  const qvtfuzz::ScratchWorkingFolder in_scratch;
  const std::string text =
      dvclib_fuzz::ConfineStreamNames(std::string(reinterpret_cast<const char*>(data), size));
  ScanWholeSource(text + "\r\n");
  dvclib::Compiler().total_errors = 0;
  try {
    dvclib::PreCompileString(text);
  } catch (const dvclib::MacFatal&) {
  }
  // "#compile" lines may have switched listings on.
  dvclib::CloseListFile();
  dvclib::CloseErrorFile();
  IncludePath = saved_include_path;
  return 0;
}
