// DVAppFinfoDlg: the handle of an info list a script opens through its application. The
// script's thread cannot own windows, so the handle only keeps the list's parameters;
// as a modal task of the main window (RunOnGuiThread, on the GUI thread) it sets the list
// up and runs it with multiple selection, and while it runs its call-back codes are passed
// to it. Each chosen row reaches the owner as code 4122 with a new record link the owner
// takes over.
//
// Entry points for the script bindings: construct the handle on the script's thread,
// SetBrowseName, then Run (any thread: off the GUI thread the main window runs it as a
// modal task), and delete the handle. Plain header: no Qt.
//
// Threads: construction and SetBrowseName on any thread; RunOnGuiThread on the GUI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "Qvt/windows/reports/export.h"
#include "Qvtappl/app/dv_app_server.h"
#include "Qvtappl/program/gui_task.h"
#include "Qvtcom/base/callmeback.h"

class CFinfoDlg;
class QVTBaseApp;
class QWidget;

class QVT_REPORTS_UI_API DVAppFinfoDlg : public CallMeBack, public GuiModalTask {
 public:
  // table: the table's short name. startKey none: the table's start; endKey none: to the
  // table's end. owner (not owned) receives the chosen records; parent: the owner's window.
  DVAppFinfoDlg(QWidget* parent, std::string table, std::optional<std::string> startKey, int keyPath,
                std::optional<std::string> endKey, CallMeBack* owner, std::string tempText);
  ~DVAppFinfoDlg() override;

  // name: a plain document name without ".br". Taken (as name + ".br") only when the
  // owner's application finds the user's or the main form folder's copy; a name that
  // leaves the form folders is never taken. Returns the browse name in use (maybe empty).
  std::string SetBrowseName(QVTBaseApp& ownerApp, const std::string& name);
  const std::string& BrowseName() const { return browseName_; }

  // Runs the list and answers 1 when rows were chosen, else 0. From any thread: off the
  // GUI thread the main window runs it (RunModal); without a main window it answers 0.
  int Run();
  // On the GUI thread: sets the list up and runs it; 1 when rows were chosen, else 0.
  int RunOnGuiThread() override;

  // While the list runs, passed on to it; otherwise answers 0.
  std::intptr_t Call(int code, void* a, void* b) override;

 private:
  QWidget* parent_;
  std::string table_;
  std::optional<std::string> startKey_;
  int keyPath_;
  std::optional<std::string> endKey_;
  CallMeBack* owner_;
  std::string tempText_;
  std::string browseName_;
  std::atomic<CFinfoDlg*> running_{nullptr};  // the list during RunOnGuiThread
};
