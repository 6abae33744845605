// CDVWApp: the workbench program. Start-up reads the command line into the script
// arguments (up to 20 words after the program path, quotes kept; words beginning "/" are
// none), opens the program named first and, when there were arguments, runs it once the
// event loop runs; its console then closes at the program's end and the workbench with it.
// "--automation" starts hidden with no document, for a driver of the automation interface.
//
// DvwMain is the program's entry: `dvw [--automation] [program.dx|source.dv [args...]]`.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CMainFrame;

class CDVWApp {
 public:
  CDVWApp();
  ~CDVWApp();

  // The process's words (program path first). False when start-up failed.
  bool InitInstance(const std::vector<std::string>& words);
  CMainFrame& MainFrame() const { return *frame_; }
  bool StartedWithArguments() const { return started_with_arguments_; }
  bool Automation() const { return automation_; }

 private:
  std::unique_ptr<CMainFrame> frame_;
  bool started_with_arguments_ = false;
  bool automation_ = false;
};

// Runs the workbench; the process's exit code.
int DvwMain(int argc, char** argv);
