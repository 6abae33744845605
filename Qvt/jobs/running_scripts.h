// RunningScripts: the script programs that jobs started (a compiled program of sub-job 5,
// or a ".dx" command line of sub-job 6), each running its "MacMain" on the script run
// time's thread with the main frame as its host. A program leaves the list, and is freed,
// when the run time reports the end of its task (4155): the end is caught by a call-back
// of the list's own that stands between the program and the host, so the host never has
// to know the list, and the program is freed on the GUI thread once the run time has let
// go of the task (the end is answered 0). Everything else the program asks goes on to the
// host. Programs still running when the list goes are ended first.
//
// Threads: the GUI thread; the ends arrive on the run time's thread.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include <QObject>

#include "Qvt/jobs/export.h"
#include "Qvtappl/tools/tools_string.h"

class CallMeBack;

class QVT_JOBS_API RunningScripts {
 public:
  RunningScripts();
  ~RunningScripts();
  RunningScripts(const RunningScripts&) = delete;
  RunningScripts& operator=(const RunningScripts&) = delete;

  // Loads the program file, appends it, hands the command line to the scripts' arguments
  // and starts "MacMain" with `host` (may be null) behind the list's call-back. A program
  // without "MacMain" runs nothing and is freed again. Errors of loading and starting
  // (QVTError) pass on; the program is then not in the list.
  void Start(const CString& file, const CString& commandLine, CallMeBack* host);

  // The files of the programs in the list, oldest first.
  std::vector<CString> Files() const;
  bool Empty() const { return Files().empty(); }

 private:
  class Script;

  // Takes the script out of the list and frees it; nothing when it is gone already.
  void Remove(const Script* script);

  mutable std::mutex mu_;
  std::vector<std::unique_ptr<Script>> scripts_;  // guarded by mu_
  // Ends reported on the run time's thread are carried out on the GUI thread through
  // events posted to this object; they die with it.
  QObject context_;
};
