// Handlers of the text transfers through the task's current I/O object: SETSTDIO and the
// print request and completion pairs (PRRQ, PRCP). Characters and numbers are formatted
// into the object's text buffer and printed from there.
#include <cinttypes>
#include <cstdio>

#include "Dvrun/machine/handlers.h"
#include "Dvrun/machine/mac_task.h"
#include "Dvrun/machine/machine_internal.h"
#include "Dvrun/services/sig_io_obj.h"
#include "Dvrun/services/std_stream.h"

namespace dvrun::internal {

using dvcommon::Opcode;

namespace {

// A task that never chose an I/O object prints to "STDIO" rather than to nothing.
SigIOObj& CurrentIoObject() {
  MacTask* task = g_machine.task;
  if (task == nullptr || task->io_object == nullptr) return StdStream();
  return *task->io_object;
}

template <typename... Args>
void PrintFormatted(const char* format, Args... args) {
  SigIOObj& io = CurrentIoObject();
  int n = std::snprintf(io.text_buffer(), SigIOObj::kTextBufferSize, format, args...);
  if (n < 0) n = 0;
  if (static_cast<std::size_t>(n) >= SigIOObj::kTextBufferSize) n = SigIOObj::kTextBufferSize - 1;
  io.PrintText(io.text_buffer(), n);
}

}  // namespace

template <> void Run<Opcode::kSETSTDIO>() { g_machine.task->io_object = &StdStream(); }

template <> void Run<Opcode::kPRRQCHAR>() {
  SigIOObj& io = CurrentIoObject();
  io.text_buffer()[0] = static_cast<char>(Accumulator().integer);
  io.text_buffer()[1] = '\0';
  io.PrintText(io.text_buffer(), 1);
}
template <> void Run<Opcode::kPRRQINT>() { PrintFormatted("%d", Accumulator().integer); }
template <> void Run<Opcode::kPRRQLONG>() { PrintFormatted("%" PRId64, Accumulator().long_integer); }
template <> void Run<Opcode::kPRRQREAL>() { PrintFormatted("%f", Accumulator().real); }
template <> void Run<Opcode::kPRRQSTRING>() { CurrentIoObject().PrintString(Accumulator().string()); }

template <> void Run<Opcode::kPRCPCHAR>() { CurrentIoObject().PrintComplete(); }
template <> void Run<Opcode::kPRCPINT>() { CurrentIoObject().PrintComplete(); }
template <> void Run<Opcode::kPRCPLONG>() { CurrentIoObject().PrintComplete(); }
template <> void Run<Opcode::kPRCPREAL>() { CurrentIoObject().PrintComplete(); }
template <> void Run<Opcode::kPRCPSTRING>() {
  CurrentIoObject().PrintComplete();
  Accumulator().string().Clear();
}

}  // namespace dvrun::internal
