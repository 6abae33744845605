// Run-time errors as the script and the user see them: a caught QVTError becomes a thrown
// list (class, code, text) on a fresh user stack; a list that no try block takes becomes
// the unhandled-error report; any other failure becomes the system-error report. Reports
// go to the program's I/O call-back (4100) or, without one, to standard output as UTF-8.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "Dvrun/loader/script_program.h"
#include "Dvrun/machine/dispatch.h"
#include "Dvrun/machine/exceptions_internal.h"
#include "Dvrun/machine/mac_task.h"
#include "Dvrun/machine/machine_internal.h"
#include "dvcommon/debug_codes.h"
#include "dvcommon/host_codes.h"
#include "dvcommon/script_types.h"
#include "platform/base/last_error.h"
#include "platform/text/codepage.h"

namespace dvrun {

using dvcommon::TypeCode;
using internal::g_machine;

namespace {

constexpr std::int32_t kErrorUserStackCells = 100;
constexpr std::size_t kMaxSystemText = 255;

void* IpArgument() { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(g_machine.ip)); }

template <typename Number>
void AppendNumber(std::string& text, Number value) {
  char digits[32];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  text.append(digits, result.ptr);
}

void AppendReal(std::string& text, double value) {
  char digits[400];  // "%f" of the largest double: 309 digits and 6 decimals
  auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
  text.append(digits, result.ptr);
}

// "in <source> at Line <n> " / "in <source> Line : <n>"
std::string SourceName(const MacTask& task) {
  return task.source_name != 0 ? std::string(ArenaPtr(task.source_name)) : std::string();
}

void SendOutput(const std::string& text) {
  ScriptProgram* program = g_machine.program;
  if (program != nullptr && program->io_callback() != nullptr) {
    program->io_callback()->Call(hostcode::kOutput, const_cast<char*>(text.c_str()), nullptr);
    return;
  }
  std::string utf8 = platform::ToUtf8(platform::CodePage::k1252, text);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

void SendErrorBox(const std::string& text) {
  ScriptProgram* program = g_machine.program;
  if (program == nullptr) return;
  CallMeBack* receiver = program->io_callback() != nullptr ? program->io_callback() : program->host_callback();
  if (receiver != nullptr) receiver->Call(hostcode::kErrorBox, const_cast<char*>(text.c_str()), nullptr);
}

void EndTask(MacTask* task) {
  if (task != nullptr) {
    task->requested_state = kRequestEnd;
    task->failed = true;
  }
  RequestSwitch();
}

// Writes one cell at SP and moves SP on.
template <typename Fill>
void PutCell(Fill fill) {
  StackVal& cell = internal::Accumulator();
  std::memset(&cell, 0, sizeof cell);
  fill(cell);
  internal::PushCell();
}

void PutTriple(TypeCode type, std::int32_t value) {
  PutCell([&](StackVal& c) { c.pointer = TypeNameText(static_cast<std::int32_t>(type)); });
  PutCell([&](StackVal& c) { c.integer = static_cast<std::int32_t>(type); });
  PutCell([&](StackVal& c) { c.integer = value; });
}

}  // namespace

void RaiseScriptError(const QVTError& error) {
  MacTask* task = g_machine.task;
  if (task == nullptr) return;
  PushUserStack(kErrorUserStackCells);
  task->error_line = task->current_line;
  PutTriple(TypeCode::kInt, error.ErrorClass());
  PutTriple(TypeCode::kInt, error.ErrorCode());
  PutCell([](StackVal& c) { c.pointer = TypeNameText(static_cast<std::int32_t>(TypeCode::kString)); });
  PutCell([](StackVal& c) { c.integer = static_cast<std::int32_t>(TypeCode::kString); });
  PutCell([&](StackVal& c) { new (c.bytes) SString(error.ErrorText()); });
  PutCell([](StackVal& c) { c.integer = 9; });
  internal::ThrowList();
}

void ReportUnhandledError() {
  MacTask* task = g_machine.task;
  std::string text = "Unhandled Error ";
  if (task != nullptr && task->error_line != 0) {
    text.append("in ").append(SourceName(*task)).append(" at Line ");
    AppendNumber(text, task->current_line);
    text.append(" ");
  }
  text.append(":\n");
  SAddr top = g_machine.sp;
  std::int32_t count = internal::CheckedListCount(top);
  for (std::int32_t i = 0; count > 1 && i < (count + 1) / 3; ++i) {
    const StackVal& value = internal::Cell(top - 32 - 48 * static_cast<SAddr>(i));
    switch (static_cast<TypeCode>(internal::Cell(top - 48 - 48 * static_cast<SAddr>(i)).integer)) {
      case TypeCode::kInt:
        AppendNumber(text, value.integer);
        break;
      case TypeCode::kLongInt:
        AppendNumber(text, value.long_integer);
        break;
      case TypeCode::kReal:
        AppendReal(text, value.real);
        break;
      case TypeCode::kString:
        text.append(value.string().View());
        break;
      default:
        continue;
    }
    text.append(",");
  }
  SendOutput(text);
  SendErrorBox(text);
  NotifyDebugger(dvdebug::kNoteScriptError, IpArgument());
  EndTask(task);
}

void ReportSystemError(MacTask* task, const char* extra) {
  int error = platform::LastError();
  std::string text = "\nSystem Error : ";
  if (task != nullptr) {
    task->error_line = task->current_line;
    if (task->current_line != 0) {
      text.append("in ").append(SourceName(*task)).append(" Line : ");
      AppendNumber(text, task->current_line);
    }
  }
  text.append("\n");
  if (error != 0) text.append(platform::ErrorText(error).substr(0, kMaxSystemText));
  if (extra != nullptr) text.append(extra);
  // Sent in every case: a failure must not pass unseen because an error number was set.
  SendOutput(text);
  if (task != nullptr) {
    task->error_text = text.c_str();
    task->error_state = 2;
  }
  NotifyDebugger(dvdebug::kNoteSystemError, IpArgument());
  EndTask(task);
}

}  // namespace dvrun
