// Handlers of the type list, the libraries a program loads at run time and the calls
// outside the running module: CALLDYNAMIC into another loaded module, and CCALL, CPPCALL,
// FCCALL and SCCALL of exported C functions (external_call.h, sccall_threads.h).
#include <cstdint>
#include <string>
#include <string_view>

#include "Dvrun/loader/program_loader.h"
#include "Dvrun/machine/handlers.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/mac_task.h"
#include "Dvrun/machine/machine_internal.h"
#include "Dvrun/services/external_call.h"
#include "Dvrun/services/sccall_threads.h"

namespace dvrun::internal {

using dvcommon::Opcode;

namespace {

constexpr std::string_view kTextTypeListFull = "Type list overflow";

// The library name in the accumulator, released once it is used.
std::string TakeLibraryName() {
  SString& text = Accumulator().string();
  std::string name(text.View());
  text.Clear();
  return name;
}

}  // namespace

template <> void Run<Opcode::kCLEARTYPE>() { g_machine.task->type_list.Clear(); }

template <> void Run<Opcode::kPUSHTYPE>() {
  std::int32_t type = NextOperand();
  SAddr cell = g_machine.sp;
  PushCell();
  if (!g_machine.task->type_list.Push(type, cell)) ThrowMacError(kTextTypeListFull, kErrOutOfResources);
}

template <> void Run<Opcode::kCALLDYNAMIC>() {
  SAddr return_address = g_machine.ip;  // the operand word; RETURN continues 4 bytes on
  SAddr cell = CheckedData(static_cast<SAddr>(NextOperand()), 4);
  SAddr entry = static_cast<SAddr>(LoadWord(cell));
  if (entry == 0) entry = BindDynamicCall(g_machine.program, cell);
  Accumulator().pointer = return_address;
  PushCell();
  g_machine.ip = entry;
}

template <> void Run<Opcode::kCLOAD>() { LoadLibraryForProgram(g_machine.program, TakeLibraryName()); }

template <> void Run<Opcode::kCUNLOAD>() { UnloadLibraryForProgram(g_machine.program, TakeLibraryName()); }

// The result cell becomes the accumulator before the call, so that an error the callee
// throws finds the stack as it is after the call.
template <> void Run<Opcode::kCCALL>() {
  ExternalCall call = PrepareExternalCall(ArgumentPassing::kTyped);
  CommitExternalCall(call);
  StoreExternalResult(call.result_cell, MakeExternalCall(call));
}

// A C++ function is called as a C function: exports keep their exact names here.
template <> void Run<Opcode::kCPPCALL>() { Run<Opcode::kCCALL>(); }

template <> void Run<Opcode::kFCCALL>() {
  ExternalCall call = PrepareExternalCall(ArgumentPassing::kCellAddress);
  CommitExternalCall(call);
  StoreExternalResult(call.result_cell, MakeExternalCall(call));
}

template <> void Run<Opcode::kSCCALL>() { StartSyncCall(PrepareExternalCall(ArgumentPassing::kTyped)); }

}  // namespace dvrun::internal
