// Preparing, making and finishing calls of exported C functions; see external_call.h for
// the marshalling. The stack below SP at a typed call (cells of 16 bytes):
//   SP - 16            the last argument (the newest type entry)
//   SP - 16 n          the first argument
//   SP - 16 (n + 1)    the reserved result cell, which becomes the accumulator
#include "Dvrun/services/external_call.h"

#include <cstring>

#include "Dvrun/loader/program_loader.h"
#include "Dvrun/loader/script_program.h"
#include "Dvrun/machine/host_field.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/mac_task.h"
#include "Dvrun/machine/machine_internal.h"
#include "Dvrun/machine/object_registry.h"
#include "dvcommon/dx_layout.h"
#include "dvcommon/script_types.h"

namespace dvrun::internal {
namespace {

using dvcommon::TypeCode;

constexpr std::string_view kTextTooManyArguments = "Too many arguments for an external call : ";
constexpr std::string_view kTextUntypedArguments = "External call arguments without their types : ";

std::string CallCellName(SAddr cell) {
  SAddr name = CheckedData(cell + dvcommon::kCallCellNameOffset, 1);
  const char* text = ArenaPtr(name);
  // The name ends at its zero inside the arena (the loader checked the CONST segment).
  std::size_t length = strnlen(text, static_cast<std::size_t>(dvcommon::kNameSize));
  return std::string(text, length);
}

void* BoundFunction(SAddr cell) {
  std::uint32_t id = static_cast<std::uint32_t>(LoadWord(cell));
  if (id == 0) id = BindLibraryCall(g_machine.program, cell);
  void* function = ObjectFromId(id, ObjectKind::kEntryPoint);
  if (function == nullptr) ThrowMacError(kTextUnresolvedCall, kErrSymbolNotFound, CallCellName(cell));
  return function;
}

// The argument of the cell at `at` by its type code; false for the codes that pass
// nothing.
bool ExternalArgumentOf(std::int32_t type, SAddr at, platform::ForeignArg* arg) {
  const StackVal& cell = Cell(at);
  switch (static_cast<TypeCode>(type)) {
    case TypeCode::kChar:
    case TypeCode::kInt:
      arg->kind = platform::ForeignKind::kInt32;
      arg->value.int32 = cell.integer;
      return true;
    case TypeCode::kPointer:
    case TypeCode::kRecord:
    case TypeCode::kArray:
      // A script address reaches the callee only when it lies inside the script arena.
      arg->kind = platform::ForeignKind::kPointer;
      arg->value.pointer = cell.pointer != 0 ? ArenaPtr(CheckedData(cell.pointer, 1)) : nullptr;
      return true;
    case TypeCode::kLongInt:
      arg->kind = platform::ForeignKind::kInt64;
      arg->value.int64 = cell.long_integer;
      return true;
    case TypeCode::kReal:
      arg->kind = platform::ForeignKind::kDouble;
      arg->value.real = cell.real;
      return true;
    case TypeCode::kDbField:
      // The address of the argument's field cell: the callee gets the field object a
      // proxy cell names, null for a value the script owns.
      arg->kind = platform::ForeignKind::kPointer;
      arg->value.pointer = cell.pointer != 0 ? FieldOfProxy(CheckedData(cell.pointer, sizeof(FieldCell))) : nullptr;
      return true;
    case TypeCode::kString:
      arg->kind = platform::ForeignKind::kWordPair;
      std::memcpy(arg->value.words, cell.bytes, sizeof arg->value.words);
      return true;
    default:
      return false;
  }
}

}  // namespace

ExternalCall PrepareExternalCall(ArgumentPassing passing) {
  SAddr cell = CheckedData(static_cast<SAddr>(LoadWord(g_machine.ip)), 4);
  std::int32_t n = LoadWord(g_machine.ip + 4);
  ExternalCall call;
  if (n < 0 || n > kMaxExternalArguments) ThrowMacError(kTextTooManyArguments, kErrOutOfResources, CallCellName(cell));
  std::int64_t result_cell = std::int64_t{g_machine.sp} - kCellSize * (std::int64_t{n} + 1);
  if (result_cell < g_machine.stack_floor) ThrowStackUnderflow();
  call.result_cell = static_cast<SAddr>(result_cell);
  call.cell = cell;
  call.function = BoundFunction(cell);
  call.name = CallCellName(cell);

  const ExternalTypeList& types = g_machine.task->type_list;
  std::size_t typed = passing == ArgumentPassing::kTyped ? static_cast<std::size_t>(n) : 0;
  if (types.size() < typed) ThrowMacError(kTextUntypedArguments, kErrOutOfResources, call.name);
  for (std::size_t i = 0; i < typed; ++i) {
    if (types.FromEnd(i).cell != g_machine.sp - kCellSize * (i + 1)) {
      ThrowMacError(kTextUntypedArguments, kErrOutOfResources, call.name);
    }
  }
  call.type_entries = typed;
  // An entry of the result cell itself says how the result comes back.
  if (types.size() > typed && types.FromEnd(typed).cell == call.result_cell) {
    if (types.FromEnd(typed).type == static_cast<std::int32_t>(TypeCode::kReal)) {
      call.result = platform::ForeignResult::kDouble;
    }
    ++call.type_entries;
  }

  if (passing == ArgumentPassing::kCellAddress) {
    platform::ForeignArg arg;
    arg.kind = platform::ForeignKind::kPointer;
    arg.value.pointer = ArenaPtr(call.result_cell + kCellSize);
    call.args.push_back(arg);
    return call;
  }
  call.args.reserve(typed);
  for (std::size_t i = 0; i < typed; ++i) {
    // Declared order: the first argument lies lowest and has the oldest entry.
    SAddr at = call.result_cell + static_cast<SAddr>(kCellSize * (i + 1));
    std::int32_t type = types.FromEnd(typed - 1 - i).type;
    platform::ForeignArg arg;
    if (!ExternalArgumentOf(type, at, &arg)) continue;
    if (type == static_cast<std::int32_t>(TypeCode::kString)) call.string_cells.push_back(at);
    call.args.push_back(arg);
  }
  return call;
}

std::shared_ptr<platform::DynamicLibrary> LibraryOfCall(const ExternalCall& call) {
  for (ScriptLibrary* library : g_machine.program->Libraries()) {
    for (const CallCellLink& link : library->call_cells) {
      if (link.cell == call.cell) return library->library;
    }
  }
  return nullptr;
}

void CommitExternalCall(const ExternalCall& call) {
  g_machine.ip += 8;
  g_machine.task->type_list.Drop(call.type_entries);
  g_machine.sp = call.result_cell;
}

platform::ForeignValue MakeExternalCall(const ExternalCall& call) {
  platform::ForeignValue value;
  if (!platform::CallForeign(call.function, call.args, call.result, &value)) {
    ThrowMacError(kTextTooManyArguments, kErrOutOfResources, call.name);
  }
  return value;
}

void StoreExternalResult(SAddr result_cell, platform::ForeignValue value) {
  std::memcpy(Cell(result_cell).bytes, &value.bits, sizeof value.bits);
}

}  // namespace dvrun::internal
