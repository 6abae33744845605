// Calls of exported C functions from script code (CCALL, CPPCALL, FCCALL, SCCALL): the
// call cell bound at first use, the arguments taken from the cells below SP by the task's
// type list, and the result stored into the reserved result cell. Internal to the run
// time; runs on the thread that runs the task, except MakeExternalCall, which SCCALL makes
// on a worker thread.
//
// Marshalling by type code: CHAR and INT one int32; POINTER, RECORD and ARRAY the real
// address of the arena offset (null for 0); LONGINT one int64; REAL one double; STRING its
// two words by value (the callee adopts the reference); DBFIELD, whose cell holds the
// address of the script's field variable, the field object (DBFieldBase*) its proxy names,
// null for a value the script owns; UNKNOWN, VOID and any other code pass nothing. The result is the integer register (an INT in the cell's first
// word, a LONGINT or a returned string's two words in its first 8 bytes), or, when the
// compiler marked the result cell as REAL with a type entry of its own, the double.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Qvtcom/base/script_arena.h"
#include "platform/processes/dynamic_library.h"
#include "platform/processes/foreign_call.h"

namespace dvrun::internal {

// Arguments of one external call at most (the type list's size).
inline constexpr std::int32_t kMaxExternalArguments = 30;

enum class ArgumentPassing {
  kTyped,        // CCALL, CPPCALL, SCCALL: each argument by its type entry
  kCellAddress,  // FCCALL: one pointer, the address of the first argument cell
};

struct ExternalCall {
  SAddr cell = 0;    // the call cell
  std::string name;  // the export's name, for messages
  void* function = nullptr;
  std::vector<platform::ForeignArg> args;
  // The argument cells holding STRING values passed by value (their references go to the
  // callee).
  std::vector<SAddr> string_cells;
  platform::ForeignResult result = platform::ForeignResult::kInt64;
  SAddr result_cell = 0;
  std::size_t type_entries = 0;  // type-list entries the call consumes
};

// Reads the operands at IP (call cell, argument count), binds the call cell when it is 0
// and builds the call from the cells below SP. Checks the count, the type entries and the
// stack; changes nothing but the call cell.
// Errors: "Unresolved External Call :" + name (5); "Too many arguments for an external
// call : " + name (8) for a count below 0 or above 30; "External call arguments without
// their types : " + name (8) when the type list does not describe the argument cells.
ExternalCall PrepareExternalCall(ArgumentPassing passing);

// The library that provides the call's function, kept loaded while a worker calls it;
// null when none of the program's libraries has the cell bound.
std::shared_ptr<platform::DynamicLibrary> LibraryOfCall(const ExternalCall& call);

// IP past the two operands, the call's type entries removed, SP on the result cell.
void CommitExternalCall(const ExternalCall& call);

// Calls the function. Exceptions of the callee pass on.
platform::ForeignValue MakeExternalCall(const ExternalCall& call);

// Writes the result into the result cell: the 8 bytes of the integer register or the
// double.
void StoreExternalResult(SAddr result_cell, platform::ForeignValue value);

}  // namespace dvrun::internal
