// The debug dialog 101 "DURVO - Debug": the source of the stop position with its line
// selected, the watched variables, the call stack, and the buttons that resume the script
// (Step, Over, Out, Run), ask for a stop (STOP), load a source (Laden), edit the
// breakpoints and close the debugger. It is the DebugSession's front end and lives on the
// thread that owns the QApplication; controls carry the ids of the dialog template.
#pragma once

#include <QPointer>
#include <functional>
#include <string>

#include "debugger/core/debug_session.h"
#include "debugger/export.h"
#include "platform/window/dialog.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace dvdebug {

class SourceEdit;

// Control and template ids.
enum DebugDialogId : int {
  kDebugDialogTemplate = 101,
  kIdClose = 1,
  kIdSource = 1000,
  kIdFileField = 1001,
  kIdLineField = 1002,
  kIdStop = 1003,
  kIdStep = 1005,
  kIdRun = 1006,
  kIdLoad = 1007,
  kIdBreakpoints = 1008,
  kIdWatchNames = 1011,
  kIdWatchValues = 1012,
  kIdStatus = 1013,
  kIdOver = 1014,
  kIdOut = 1015,
  kIdCallStack = 1016,
};

class DVDEBUG_API DebugDialog : public qvtwin::Dialog, public DebugFrontEnd {
 public:
  // `closed` is called once when the dialog closes (by Schliessen, the close box or
  // 4156), after the session has let the script go; the dialog deletes itself later.
  DebugDialog(DebugSession& session, QWidget* owner, std::function<void()> closed);
  ~DebugDialog() override;

  // DebugFrontEnd.
  void ShowStopped() override;
  void ClearSource() override;
  void PushCallStack(const std::string& name) override;
  void PopCallStack() override;
  void ShowStopRequested() override;
  void ShowResumed(bool running) override;
  void CloseWindow() override;
  void ShowNoLineRecords() override;

  // Loads a file into the source window; false (and nothing changes) when it cannot be
  // read. An empty name empties the window.
  bool LoadSource(const std::string& name);
  void RefreshWatches();
  // Source window state, for tests.
  const std::string& position_source() const { return position_source_; }
  int current_line() const { return current_line_; }
  int source_loads() const { return source_loads_; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnCommand(int id) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowPosition();
  // A stop at a function's first instruction: the function heads the call-stack list
  // already, as its entry (which names it) runs only after the stop.
  void ShowEnteredFunction(const std::string& function);
  void HighlightLine();
  void LoadSourceByDialog();
  void EditBreakpoints();
  void CloseDebugger();
  void SetSteppingEnabled(bool enabled);

  DebugSession& session_;
  std::function<void()> closed_;
  bool closing_ = false;
  QComboBox* call_stack_;
  QLineEdit* status_;
  QPlainTextEdit* watch_values_;
  QLineEdit* watch_names_;
  QLineEdit* line_field_;
  QLineEdit* file_field_;
  SourceEdit* source_;
  std::string source_text_;
  std::string position_source_;
  std::string loaded_source_;
  // The record's file name under which the loaded source was found.
  std::string loaded_record_name_;
  int current_line_ = 0;
  int source_loads_ = 0;
  // The first entry of the call-stack list was put there by ShowEnteredFunction; the
  // function's own entry note finds it there.
  bool entered_shown_ = false;
  QPointer<QWidget> saved_focus_;
};

}  // namespace dvdebug
