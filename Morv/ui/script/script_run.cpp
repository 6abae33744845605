#include "Morv/ui/script/script_run.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "Dvrun/host/mac_macro.h"
#include "Dvrun/host/run_errors.h"
#include "Dvrun/host/task_waits.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/files/native_path.h"
#include "platform/window/gui_thread.h"
#include "script_editor/script_arguments.h"

namespace morvscript {
namespace {

bool IsExistingFile(const std::string& path, std::string* native) {
  if (!platform::NativePath(path, native).ok()) return false;
  std::error_code error;
  return std::filesystem::is_regular_file(*native, error);
}

// Deletes the program after its task has signalled its end (the run time still touches
// the task after it has reported the end).
void DeleteWhenDone(dvrun::MacMacro* program) {
  dvrun::WaitPumping(program->GetTask()->done_event);
  delete program;
}

}  // namespace

ScriptRunHost::~ScriptRunHost() = default;

RunningScripts::RunningScripts() = default;

RunningScripts::~RunningScripts() {
  std::lock_guard lock(mutex_);
  for (auto& program : programs_) static_cast<void>(program.release());
}

void RunningScripts::Add(std::unique_ptr<dvrun::MacMacro> program) {
  std::lock_guard lock(mutex_);
  programs_.push_back(std::move(program));
}

bool RunningScripts::OnProgramEnded(const void* task) {
  dvrun::MacMacro* ended = nullptr;
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(programs_.begin(), programs_.end(),
                           [task](const auto& program) { return program->GetTask() == task; });
    if (it == programs_.end()) return false;
    ended = it->release();
    programs_.erase(it);
  }
  if (!qvtwin::PostToGuiThread([ended] { DeleteWhenDone(ended); })) DeleteWhenDone(ended);
  return true;
}

std::size_t RunningScripts::Count() const {
  std::lock_guard lock(mutex_);
  return programs_.size();
}

bool RunScriptEntry(ScriptRunHost& host, RunningScripts& running, const ScriptListEntry& entry,
                    const std::string& commandLine) {
  host.CloseConfigurationTable();
  const std::string commandText = entry.program + " " + commandLine;
  const std::string path = ScriptProgramPath(host.ProgramFolder(), entry.program);
  // The list may name any path: only an existing file is handed to the loader (which
  // would otherwise search its own folders for the name).
  std::string native;
  if (!IsExistingFile(path, &native)) {
    // The run time's own message for a program file it does not find.
    host.ShowError(std::string(dvrun::kTextFileNotFound) + path);
    return false;
  }
  std::unique_ptr<dvrun::MacMacro> program;
  try {
    program = std::make_unique<dvrun::MacMacro>(SString(native.c_str()), std::nullopt, nullptr);
  } catch (const QVTError& error) {
    host.ShowError(error.ErrorText().GetData());
    return false;
  }
  const std::string function = ScriptFunction(entry);
  const bool found = program->FindFunction(function.c_str()) != 0;
  if (!found) host.ShowError(kFunctionNotFound);
  SetScriptArguments(commandText);
  if (!found) return false;
  dvrun::MacMacro* started = program.get();
  running.Add(std::move(program));
  try {
    started->Run(function.c_str(), host.ProgramCallBack());
  } catch (const QVTError& error) {
    // Refused (a function that takes parameters): nothing runs, nothing will end.
    running.OnProgramEnded(started->GetTask());
    host.ShowError(error.ErrorText().GetData());
    return false;
  }
  return true;
}

}  // namespace morvscript
