// Fuzz target of the compiler over real files: the input is a program "MAIN.DV", a file
// "INC.H" for it to #include and a compiled module "MOD.DX" for it to LOAD, separated by
// "=#=#=#=#" lines (see Qvtcom/fuzz/fuzz_parts.h). The files lie in the scratch folder,
// which is the working folder and the include folder of the compile; the program is
// compiled as the console compiler compiles it, into "MAIN.DX" beside it. Every input must
// end as a program or as compiler messages, never as a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/compiler_options.h"
#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/entry/compiler_entry.h"
#include "Dvclib/fuzz/compiler_fuzz_folder.h"
#include "Qvtcom/base/library_startup.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtcom/fuzz/fuzz_parts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::string include_folder = qvtfuzz::ScratchFolder().string() + "/";
  const auto parts = qvtfuzz::SplitParts(data, size, 3);
  const qvtfuzz::ScratchWorkingFolder in_scratch;
  const std::string main_text = dvclib_fuzz::ConfineStreamNames(std::string(parts[0]));
  const std::string include_text = dvclib_fuzz::ConfineStreamNames(std::string(parts[1]));
  qvtfuzz::WriteScratchFile("MAIN.DV", main_text.data(), main_text.size());
  qvtfuzz::WriteScratchFile("INC.H", include_text.data(), include_text.size());
  qvtfuzz::WriteScratchFile("MOD.DX", parts[2].data(), parts[2].size());
  // The base library frees its own folder text at unload: put it back after each run.
  char* saved_include_path = IncludePath;
  IncludePath = include_folder.data();
  dvclib::SetOutputPath("");
  dvclib::ErrorFile = nullptr;
  dvclib::ListFile = nullptr;
  dvclib::Compiler().total_errors = 0;
  SString path("MAIN.DV");
  try {
    dvclib::CompileMacroFile(path, nullptr);
  } catch (const dvclib::MacFatal&) {
    // A fatal message ends the compile.
  }
  // "#compile" lines may have switched listings and switches on.
  dvclib::CloseListFile();
  dvclib::CloseErrorFile();
  dvclib::CompilerState& state = dvclib::Compiler();
  for (std::atomic<dvclib::Flag>* flag : {&state.debug_switch, &state.opcode_list_switch, &state.source_list_switch,
                                          &state.prepro_list_switch, &state.line_number_switch, &state.stat_switch}) {
    *flag = dvclib::kFlagOff;
  }
  IncludePath = saved_include_path;
  return 0;
}
