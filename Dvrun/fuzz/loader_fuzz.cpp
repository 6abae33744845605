// Fuzz target for the program loader: the input is a DX image, loaded as a module of a
// fresh program whose host answers every EXTERN symbol with one cell of the script arena.
// Loading must end in a module (unloaded again) or a QVTMacError; anything else - another
// exception, a crash, a sanitizer report - is a finding.
// Built by -DQVT_FUZZ=ON: with clang as a libFuzzer target, otherwise with
// Qvtcom/fuzz/fuzz_driver.cpp.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "Dvrun/loader/program_loader.h"
#include "Dvrun/loader/script_program.h"
#include "Dvrun/loader/shared_variables.h"
#include "Dvrun/machine/mac_error.h"
#include "Qvtcom/base/callmeback.h"
#include "Qvtcom/base/script_arena.h"

namespace {

class FuzzHost : public CallMeBack {
 public:
  FuzzHost() : cell_(ArenaAlloc(64)) {}
  intptr_t Call(int code, void*, void*) override {
    return code == 4097 || code == 4098 ? reinterpret_cast<intptr_t>(ArenaPtr(cell_)) : 0;
  }

 private:
  SAddr cell_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuzzHost host;
  {
    dvrun::ScriptProgram program(&host);
    try {
      dvrun::LoadModule(&program, "FUZZ", std::span<const std::uint8_t>(data, size), &host);
    } catch (const QVTMacError&) {
      // A refused image: the expected outcome for most inputs.
    }
  }
  dvrun::FreeSharedVariables();
  return 0;
}
