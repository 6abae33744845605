// DVAppFinfoDlg: the handle of an info list a script opens through its application. The
// script's thread cannot own windows, so the handle only keeps the list's parameters;
// code 2217 (on the GUI thread, asked of the main window) sets the list up and runs it
// with multiple selection, and while it runs other codes are passed to it. Each chosen
// row reaches the owner as code 4122 with a new record link the owner takes over.
//
// Entry points for the script bindings: construct the handle on the script's thread,
// SetBrowseName, then Run (any thread: off the GUI thread it asks the main window with
// code 2217), and delete the handle. Plain header: no Qt.
//
// Threads: construction and SetBrowseName on any thread; Call(2217) on the GUI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "Qvt/windows/reports/export.h"
#include "Qvtappl/app/dv_app_server.h"
#include "Qvtappl/program/main_window.h"
#include "Qvtcom/base/callmeback.h"

class CFinfoDlg;
class QVTBaseApp;
class QWidget;

class QVT_REPORTS_UI_API DVAppFinfoDlg : public CallMeBack {
 public:
  static constexpr int kCallNothing = 2200;
  static constexpr int kCallDelete = 2201;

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
  // GUI thread the main window runs it (code 2217); without a main window it answers 0.
  int Run();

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
  std::atomic<CFinfoDlg*> running_{nullptr};  // the list during code 2217
};
