// ProgramScripts: the script programs jobs start in the runtime program. Each runs in a
// script window (MacroWnd) of the main frame's MDI area, its command line split into the
// scripts' arguments (GETCMDARG 1-19); the window closes itself when the program ends.
//
// Threads: the GUI thread.
#pragma once

#include "Qvt/program/export.h"
#include "Qvtappl/tools/tools_string.h"

class CMainFrame;
class MacroWnd;

class QVT_PROGRAM_API ProgramScripts {
 public:
  explicit ProgramScripts(CMainFrame& frame) : frame_(frame) {}

  // Loads the compiled program `file` (1252, the installation's) and runs "MacMain";
  // a program that cannot be loaded is shown (stop icon). The window, or null.
  MacroWnd* Run(const CString& file, const CString& commandLine);

 private:
  CMainFrame& frame_;
};
