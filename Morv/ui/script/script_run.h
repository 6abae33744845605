// Running a program of the designer's script list: the program file is resolved in the
// program folder, loaded, its function looked up, the script arguments set from the
// entry's command text, and the function started on the run time's threads with the
// designer's main frame as the program's call-back. The frame reports the program's end
// (4155) to RunningScripts, which deletes the program once its task is done.
//
// Threads: the GUI thread; OnProgramEnded may come from any thread.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Morv/ui/script/script_list.h"

class CallMeBack;
namespace dvrun {
class MacMacro;
class MacTask;
}  // namespace dvrun

namespace morvscript {

inline constexpr char kFunctionNotFound[] = "Makrofunktion nicht gefunden";

// What the designer's frame gives a script run.
class ScriptRunHost {
 public:
  virtual ~ScriptRunHost();
  // The designer's program folder, with a trailing separator.
  virtual std::string ProgramFolder() = 0;
  // The call-back the program reaches the designer through (its main frame).
  virtual CallMeBack* ProgramCallBack() = 0;
  // The error dialog.
  virtual void ShowError(const std::string& text) = 0;
  // Closes the configuration table before a script runs.
  virtual void CloseConfigurationTable() {}
};

// The programs the script list started that have not ended.
class RunningScripts {
 public:
  RunningScripts();
  // Running programs are left running (the designer does not stop them at its end).
  ~RunningScripts();
  void Add(std::unique_ptr<dvrun::MacMacro> program);
  // Code 4155 with the ended task: its program leaves the list and is deleted on the GUI
  // thread once the task is done. False when the task is none of the list's.
  bool OnProgramEnded(const void* task);
  std::size_t Count() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<dvrun::MacMacro>> programs_;
};

// Runs the entry with the command text of the dialog; false when nothing runs (the error
// has been shown).
bool RunScriptEntry(ScriptRunHost& host, RunningScripts& running, const ScriptListEntry& entry,
                    const std::string& commandLine);

}  // namespace morvscript
