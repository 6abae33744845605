// Fuzz target of the whole compiler: any bytes as a source text, compiled in memory. Every
// input must end as a DX image or as compiler messages, never as a crash or a hang.
// Messages go nowhere; includes look in a folder that does not exist; list and error
// files of "#compile" lines land in the scratch folder (see compiler_fuzz_folder.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Dvclib/compiler_streams.h"
#include "Dvclib/compiler_switches.h"
#include "Dvclib/dx_output.h"
#include "Dvclib/fuzz/compiler_fuzz_folder.h"
#include "Qvtcom/library_startup.h"

namespace {
char g_compile_fuzz_include_folder[] = "/nonexistent-include-folder";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The base library frees its own folder text at unload: put it back after each run.
  char* saved_include_path = IncludePath;
  IncludePath = g_compile_fuzz_include_folder;
  dvclib::ErrorFile = nullptr;
  dvclib::ListFile = nullptr;
  dvclib::TotalErrors = 0;
  const qvtfuzz::ScratchWorkingFolder in_scratch;
  const std::string text =
      dvclib_fuzz::ConfineStreamNames(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<std::uint8_t> image;
  dvclib::CompileSourceText("FUZZ.DV", text, &image);
  // "#compile" lines may have switched listings and switches on.
  dvclib::CloseListFile();
  dvclib::CloseErrorFile();
  for (dvclib::Flag* flag : {&dvclib::DebugSwitch, &dvclib::OpCodeListSwitch, &dvclib::SourceListSwitch,
                             &dvclib::PreProListSwitch, &dvclib::LineNumberSwitch, &dvclib::StatSwitch}) {
    *flag = dvclib::kFlagOff;
  }
  IncludePath = saved_include_path;
  return 0;
}
