// Handlers of the task and program statements: the idle loop's wait, critical sections,
// SLEEP, loading and unloading modules, starting tasks, throwing into another task, the
// host's I/O call-back and frame window, resources of libraries, command arguments,
// console input, the context-name markers and the debugger break.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "Dvrun/loader/program_loader.h"
#include "Dvrun/loader/script_program.h"
#include "Dvrun/machine/builtin_call.h"
#include "Dvrun/machine/exceptions_internal.h"
#include "Dvrun/machine/handlers.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/mac_task.h"
#include "Dvrun/machine/machine_internal.h"
#include "Dvrun/machine/object_registry.h"
#include "Dvrun/tasks/command_args.h"
#include "Dvrun/tasks/handle_table.h"
#include "Dvrun/tasks/scheduler.h"
#include "Dvrun/tasks/scheduler_internal.h"
#include "dvcommon/debug_codes.h"
#include "dvcommon/host_codes.h"
#include "platform/processes/standard_input.h"

namespace dvrun::internal {

using dvcommon::Opcode;

namespace {


CallMeBack* TaskIoCallBack() { return g_machine.program != nullptr ? g_machine.program->io_callback() : nullptr; }
CallMeBack* TaskHostCallBack() { return g_machine.program != nullptr ? g_machine.program->host_callback() : nullptr; }

// Takes the string of a cell and releases it there.
std::string TakeTaskString(StackVal& cell) {
  std::string text(cell.string().View());
  cell.string().Clear();
  return text;
}

// STARTTASK and STARTTHREAD: the task gets a Task row owned by the starting task and
// joins the ready list; the run time frees both when the task ends.
std::int32_t StartScriptTask(MacTask* task) {
  std::unique_ptr<MacTask> owned(task);
  task->owned_by_runtime = true;
  task->handle = Handles().AllocHandleFor(task, kHandleTask, g_machine.task);
  owned.release();
  SetQueueState(task, kQueueReady);
  return task->handle;
}

}  // namespace

// -- the idle loop and critical sections

template <> void Run<Opcode::kDUMMY>() { IdleWait(); }

template <> void Run<Opcode::kBEGCRIT>() {
  g_machine.switch_off.fetch_add(1);
  ++g_machine.task->critical_depth;
  if (CallMeBack* io = TaskIoCallBack()) io->Call(hostcode::kBeginCritical, nullptr, nullptr);
}

template <> void Run<Opcode::kENDCRIT>() {
  if (g_machine.task->critical_depth > 0) {
    --g_machine.task->critical_depth;
    g_machine.switch_off.fetch_sub(1);
  }
  if (CallMeBack* io = TaskIoCallBack()) io->Call(hostcode::kEndCritical, nullptr, nullptr);
}

template <> void Run<Opcode::kSLEEP>() {
  BuiltinCall call(1, false);
  WaitForTime(call.arg(1).long_integer);
}

// -- modules and tasks

template <> void Run<Opcode::kLOADFILE>() {
  std::string name = TakeTaskString(Accumulator());
  LoadModule(g_machine.program, name, std::nullopt, TaskHostCallBack());
}

template <> void Run<Opcode::kUNLOADFILE>() { UnloadModule(g_machine.program, TakeTaskString(Accumulator())); }

template <> void Run<Opcode::kSTARTTASK>() {
  BuiltinCall call(2);
  std::string program = TakeTaskString(call.arg(1));
  std::string function = TakeTaskString(call.arg(2));
  call.result().integer = StartScriptTask(NewTaskWithProgram(program, function));
}

template <> void Run<Opcode::kSTARTTHREAD>() {
  BuiltinCall call(2);
  std::string program = TakeTaskString(call.arg(1));
  std::string function = TakeTaskString(call.arg(2));
  call.result().integer = StartScriptTask(NewTaskInProgram(g_machine.program, program, function));
}

// The thrown list below the task handle goes to that task: it is woken, becomes current
// and finds the list as if it had thrown it itself.
template <> void Run<Opcode::kTHROWN>() {
  PopCell();
  auto* target = static_cast<MacTask*>(Handles().GetHandle(Accumulator().integer, kHandleTask));
  MacTask* current = g_machine.task;
  if (target == current || g_machine.switch_off.load() > 0 || current->user_stacks.empty()) {
    ThrowList();
    return;
  }
  WakeTask(target);
  UserStack list = current->user_stacks.back();
  current->user_stacks.pop_back();
  SAddr top = g_machine.sp;
  g_machine.sp = list.saved_sp;
  RequestUnlessEnding(current, kRequestYield);  // a Terminate that came first still ends the thrower
  TaskSwitch();
  list.saved_sp = g_machine.sp;
  g_machine.task->user_stacks.push_back(list);
  g_machine.sp = top;
  SetStackRegionFor(top);
  ThrowList();
}

// -- host objects

template <> void Run<Opcode::kSETIOCB>() {
  BuiltinCall call(1);
  ScriptProgram* program = g_machine.program;
  std::int32_t id = call.arg(1).integer;
  CallMeBack* replacement = nullptr;
  if (id != 0) {
    replacement = static_cast<CallMeBack*>(ObjectFromId(static_cast<std::uint32_t>(id), ObjectKind::kCallBack));
    if (replacement == nullptr) ThrowMacError(kTextInvalidObjectType, kErrInvalidObjectType, " (I/O call-back)");
  }
  CallMeBack* previous = program != nullptr ? program->io_callback() : nullptr;
  call.result().integer = static_cast<std::int32_t>(RegisterObject(ObjectKind::kCallBack, previous));
  if (program != nullptr) program->set_io_callback(replacement);
}

template <> void Run<Opcode::kWNGETFRAME>() {
  BuiltinCall call(0);
  std::intptr_t window = 0;
  if (CallMeBack* io = TaskIoCallBack()) window = io->Call(hostcode::kFrameWindow, nullptr, nullptr);
  if (window == 0 && TaskHostCallBack() != nullptr) window = TaskHostCallBack()->Call(hostcode::kFrameWindow, nullptr, nullptr);
  call.result().integer =
      static_cast<std::int32_t>(RegisterObject(ObjectKind::kWindow, reinterpret_cast<void*>(window)));
}

template <> void Run<Opcode::kWNGETRSC>() {
  BuiltinCall call(3);
  std::string name = TakeTaskString(call.arg(1));
  std::int32_t type = call.arg(2).integer & 0xFFFF;
  StringSlot target(call.arg(3).pointer);
  SString bytes;
  bool found = FindLibraryResource(g_machine.program, name, type, &bytes);
  if (found) {
    target.get() = bytes;
    target.Store();
  }
  call.result().integer = found ? 1 : 0;
}

template <> void Run<Opcode::kGETCMDARG>() {
  BuiltinCall call(1);
  call.result().string() = GetCmdArg(call.arg(1).integer);
}

// -- console input

template <> void Run<Opcode::kGETCHAR>() {
  BuiltinCall call(0);
  call.result().integer = std::getchar();
}

template <> void Run<Opcode::kINKEY>() {
  BuiltinCall call(0);
  std::intptr_t key = -1;
  if (CallMeBack* io = TaskIoCallBack()) {
    key = io->Call(hostcode::kReadKey, nullptr, nullptr);
  } else {
    key = platform::TakeWaitingInputByte();
  }
  if (key != -1) {
    char c = static_cast<char>(key);
    call.result().string().Assign(&c, 1);
  }
}

// -- markers and the debugger

template <> void Run<Opcode::kPUSHCONTEXT>() {
  SAddr text = static_cast<SAddr>(NextOperand());
  g_machine.task->context_names.push_back(text);
  NotifyDebugger(dvdebug::kNoteFunctionEntry, ArenaPtr(text));
}

template <> void Run<Opcode::kPOPCONTEXT>() {
  auto& names = g_machine.task->context_names;
  if (!names.empty()) names.pop_back();
  NotifyDebugger(dvdebug::kNoteFunctionExit, names.empty() ? nullptr : ArenaPtr(names.back()));
}

template <> void Run<Opcode::kDBGBREAK>() {
  CallMeBack* debugger = g_machine.debugger;
  if (debugger == nullptr) ThrowMacError(kTextDebugBreak, kErrDebugBreak);
  debugger->Call(dvdebug::kNoteBreak, &g_machine.ip, nullptr);
  if (g_machine.debugger == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

}  // namespace dvrun::internal
