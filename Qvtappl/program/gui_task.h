// Work that a thread hands to the GUI thread and waits for. Worker, record-run and script
// threads never touch windows: a dialog they need (an error, a chooser, a lock wait) is a
// GuiModalTask, which the main window's GuiTaskRunner runs on the GUI thread while the
// caller blocks; the task's answer, or the error it raised, comes back to the caller.
// A caller on the GUI thread has its task run directly. Qt-free.
#pragma once

class GuiModalTask {
 public:
  virtual ~GuiModalTask() = default;
  // On the GUI thread: does the work (typically runs a dialog modally) and answers.
  virtual int RunOnGuiThread() = 0;
};

// The main window's service for other threads' tasks (the main frame implements it).
class GuiTaskRunner {
 public:
  // Runs task on the GUI thread as a modal run and answers its answer: a close of the
  // program waits until every modal run has ended, so no dialog is torn away.
  virtual int RunModal(GuiModalTask& task) = 0;
  // As RunModal, not counted: for a wait that ends the process itself when given up.
  virtual int RunUncounted(GuiModalTask& task) = 0;
  // After a fatal error: shuts the data layer down on the GUI thread and ends the process
  // with exit code 1. Returns only where the window leaves the end to its caller.
  virtual void EndFatally() = 0;

 protected:
  ~GuiTaskRunner() = default;
};
