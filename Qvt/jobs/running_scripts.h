// RunningScripts: the script programs that jobs started (a compiled program of sub-job 5,
// a ".dx" command line of sub-job 6, the script job of an application, StartMacroJob),
// each running its "MacMain" on the script run time's thread. Every start goes through
// Start, so the list holds every program a job started, whichever way it runs:
//  - with a window area (the runtime program): in a script window (MacroWnd) of the area,
//    the program's calls going to the window's console first and the rest to the host;
//    the program leaves the list when its window is gone (the window closes itself at
//    the program's end);
//  - without one: on the run time alone with the host as its call-back; the program
//    leaves the list, and is freed, when the run time reports the end of its task
//    (4155). The end is caught by a call-back of the list's own that stands between the
//    program and the host, so the host never has to know the list, and the program is
//    freed on the GUI thread once the run time has let go of the task (the end is
//    answered 0).
// A program without "MacMain" runs nothing and is not listed. Programs still running
// without a window when the list goes are ended first; script windows belong to their
// area.
//
// An owner (the application a document-function job opened) is kept alive while its
// script runs; when the script window closes after the program, the owner's changed flag
// is cleared and its window asked to close.
//
// Threads: the GUI thread; the ends arrive on the run time's thread.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include <QObject>
#include <QPointer>

#include "Qvt/jobs/export.h"
#include "Qvtappl/tools/tools_string.h"

class CallMeBack;
class QMdiArea;
class QVTApp;

class QVT_JOBS_API RunningScripts {
 public:
  RunningScripts();
  ~RunningScripts();
  RunningScripts(const RunningScripts&) = delete;
  RunningScripts& operator=(const RunningScripts&) = delete;

  // Programs started from now on run in script windows of area (null: without windows).
  // The area must outlive the list or be set back to null first.
  void SetWindowArea(QMdiArea* area);

  // Loads the program file, hands the command line to the scripts' arguments, appends
  // the program and starts "MacMain" with `host` (may be null) as the call-back of what
  // the program asks, in a script window titled with the file's name when there is an
  // area. owner (may be null) is the application the script window closes at its end
  // (windows only). Errors of loading and starting (QVTError) pass on; the program is
  // then not in the list.
  void Start(const CString& file, const CString& commandLine, CallMeBack* host, QVTApp* owner = nullptr);

  // Asks every script window to close (its program is ended first, see MacroWnd):
  // true when no script window is left, else the caller asks again later. The program
  // calls it while it closes, so that no script runs when its windows are torn down.
  bool CloseWindows();

  // The files of the programs in the list, oldest first.
  std::vector<CString> Files() const;
  bool Empty() const { return Files().empty(); }

 private:
  class Script;
  class Headless;
  class InWindow;

  void StartHeadless(const CString& file, const CString& commandLine, CallMeBack* host);
  void StartInWindow(const CString& file, const CString& commandLine, CallMeBack* host, QVTApp* owner);
  Script* Append(std::unique_ptr<Script> script);
  // Takes the script out of the list and frees it; nothing when it is gone already.
  void Remove(const Script* script);

  QPointer<QMdiArea> area_;
  mutable std::mutex mu_;
  std::vector<std::unique_ptr<Script>> scripts_;  // guarded by mu_
  // Ends reported on the run time's thread, and windows that went, are carried out on
  // the GUI thread through this object; they die with it.
  QObject context_;
};
