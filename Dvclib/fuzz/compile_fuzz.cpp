// Fuzz target of the whole compiler and of the run time behind it ("DURVO programs run by
// the run time"): any bytes as a source text, compiled in memory; every input must end as
// a DX image or as compiler messages, never as a crash or a hang. A program that compiles
// without errors is then loaded and its MacMain run for a bounded number of steps, so
// that a program the compiler accepts and the run time mishandles shows up as a finding.
// Programs that would reach outside the process or wait for what never comes (commands,
// files, tables, libraries, other tasks, pauses, counters, the terminal) are compiled but
// not run. Programs are compiled with debug information (bound checks). Messages and
// printed output go nowhere; includes look in a folder that does not exist; list and
// error files of "#compile" lines land in the scratch folder (see compiler_fuzz_folder.h).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/entry/dx_output.h"
#include "Dvclib/fuzz/compiler_fuzz_folder.h"
#include "Dvrun/host/mac_macro.h"
#include "Dvrun/loader/program_loader.h"
#include "Dvrun/loader/script_program.h"
#include "Dvrun/loader/shared_variables.h"
#include "Dvrun/machine/dispatch.h"
#include "Qvtcom/base/callmeback.h"
#include "Qvtcom/base/library_startup.h"
#include "Qvtcom/base/script_arena.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/qvterror.h"
#include "dvcommon/code_walk.h"
#include "dvcommon/dx_reader.h"

namespace {

using dvcommon::Opcode;

char g_compile_fuzz_include_folder[] = "/nonexistent-include-folder";

// Steps one run may take: enough for the loops of the seeds, small enough for many runs.
constexpr std::int64_t kRunSteps = 20000;

constexpr Opcode kNotRun[] = {
    Opcode::kSYSTEM,    Opcode::kOPEN,      Opcode::kLOADFILE,  Opcode::kUNLOADFILE, Opcode::kSTARTTASK,
    Opcode::kSTARTTHREAD, Opcode::kSLEEP,   Opcode::kGETCHAR,   Opcode::kPIPEOPEN,   Opcode::kCNTOPEN,
    Opcode::kCLOAD,     Opcode::kCUNLOAD,   Opcode::kCCALL,     Opcode::kCPPCALL,    Opcode::kFCCALL,
    Opcode::kSCCALL,    Opcode::kDBOPEN,    Opcode::kDBATTACH,  Opcode::kSETIOCB,    Opcode::kSETDBCB,
};

// True when the image's code holds none of the instructions above.
bool RunsInsideTheProcess(const std::vector<std::uint8_t>& image) {
  dvcommon::DxProgram program;
  if (!dvcommon::DecodeDxImage(image, &program).ok()) return false;
  dvcommon::CodeMap code;
  if (!dvcommon::CodeMap::Build(program.segment(dvcommon::Segment::kCode).bytes, &code).ok()) return false;
  for (std::int64_t at = 0; at < code.size_in_bytes(); at += 4) {
    if (!code.IsInstruction(at)) continue;
    const auto op = static_cast<Opcode>(code.OpcodeAt(at));
    if (std::find(std::begin(kNotRun), std::end(kNotRun), op) != std::end(kNotRun)) return false;
  }
  return true;
}

// The host of the run: every EXTERN symbol is one cell of the script arena.
class CompileFuzzHost : public CallMeBack {
 public:
  CompileFuzzHost() : cell_(ArenaAlloc(64)) {}
  intptr_t Call(int code, void*, void*) override {
    return code == 4097 || code == 4098 ? reinterpret_cast<intptr_t>(ArenaPtr(cell_)) : 0;
  }

 private:
  SAddr cell_;
};

// Printed output goes nowhere; every INPUT gets the line "1" at once; no key is waiting.
class CompileFuzzIo : public CallMeBack {
 public:
  intptr_t Call(int code, void* first, void*) override {
    if (code == 4101) return -1;
    if (code == 4102) static_cast<CallMeBack*>(first)->Call(4104, nullptr, nullptr);
    if (code == 4103) static_cast<SString*>(first)->Assign("1");
    return 0;
  }
};

void RunCompiledProgram(const std::vector<std::uint8_t>& image) {
  static CompileFuzzHost host;
  static CompileFuzzIo io;
  {
    try {
      dvrun::MacMacro macro(SString("FUZZ.DX"), std::span<const std::uint8_t>(image), &host);
      macro.GetProgram()->set_io_callback(&io);
      const SAddr entry = macro.FindFunction("MacMain");
      const dvrun::NamedEntry* named = entry != 0 ? dvrun::FindEntryAt(macro.GetProgram(), entry) : nullptr;
      if (named != nullptr) {
        dvrun::SetStepBudget(kRunSteps);
        // A STRING result is the caller's to release.
        if (named->result_type == dvcommon::TypeCode::kString) {
          (void)macro.ExecAtS(entry);
        } else {
          (void)macro.ExecAt(entry);
        }
      }
    } catch (const QVTError&) {
      // Refused by the loader, or a MacMain that takes parameters.
    }
    dvrun::SetStepBudget(0);
  }
  dvrun::FreeSharedVariables();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The base library frees its own folder text at unload: put it back after each run.
  char* saved_include_path = IncludePath;
  IncludePath = g_compile_fuzz_include_folder;
  dvclib::ErrorFile = nullptr;
  dvclib::ListFile = nullptr;
  dvclib::Compiler().total_errors = 0;
  // With debug information, so that array indices are checked: without it an index past
  // an array's end writes over the values behind it, which the language allows.
  dvclib::Compiler().debug_switch = dvclib::kFlagOn;
  const qvtfuzz::ScratchWorkingFolder in_scratch;
  const std::string text =
      dvclib_fuzz::ConfineStreamNames(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<std::uint8_t> image;
  const bool compiled = dvclib::CompileSourceText("FUZZ.DV", text, &image);
  // "#compile" lines may have switched listings and switches on.
  dvclib::CloseListFile();
  dvclib::CloseErrorFile();
  dvclib::CompilerState& state = dvclib::Compiler();
  for (std::atomic<dvclib::Flag>* flag : {&state.debug_switch, &state.opcode_list_switch, &state.source_list_switch,
                                          &state.prepro_list_switch, &state.line_number_switch, &state.stat_switch}) {
    *flag = dvclib::kFlagOff;
  }
  IncludePath = saved_include_path;
  if (compiled && RunsInsideTheProcess(image)) RunCompiledProgram(image);
  return 0;
}
