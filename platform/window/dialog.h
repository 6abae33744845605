// Dialog: a numbered dialog in the manner of the system's dialog resources. Controls carry
// their control ids; buttons 1 and 2 are OK and Cancel and reach OnOK and OnCancel (as do
// Enter on the default button and Escape); other buttons reach OnCommand with their id.
// Numbered timers reach OnTimer. DoModal runs the dialog in a nested loop through
// RunModal, where a test can answer it without a person. Qt header; GUI thread only.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/window/export.h"

namespace qvtwin {

class QVTWINDOW_API Dialog : public QDialog {
 public:
  Dialog(int template_id, QWidget* parent);
  ~Dialog() override;

  int TemplateId() const { return template_id_; }

  // Shows the dialog modally; returns the code given to EndDialog (kIdCancel when the
  // window was closed otherwise).
  int DoModal();
  // Shows the dialog without a modal loop.
  void ShowModeless();
  void EndDialog(int result);

  // Controls by id. Texts are 1252 bytes.
  QWidget* Item(int id) const;
  void SetItemText(int id, std::string_view text);
  std::string ItemText(int id) const;
  void EnableItem(int id, bool enable);
  // A push button with the id, wired to OnOK, OnCancel or OnCommand.
  QPushButton* MakeButton(int id, const QString& text, bool is_default = false);

  void SetTimer(int id, int milliseconds);
  void KillTimer(int id);

 protected:
  // Once, before the dialog is first shown.
  virtual void OnInitDialog() {}
  virtual void OnOK() { EndDialog(1); }
  virtual void OnCancel() { EndDialog(2); }
  virtual void OnCommand(int /*id*/) {}
  virtual void OnTimer(int /*id*/) {}
  // A key pressed in the dialog, before the standard handling; true when handled.
  virtual bool OnKeyPress(QKeyEvent* /*event*/) { return false; }

  void showEvent(QShowEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void accept() override;
  void reject() override;

 private:
  void Dispatch(int id);

  int template_id_;
  bool initialized_ = false;
  std::map<int, int> timers_;  // our timer id -> Qt's
};

// Runs a dialog modally (QDialog::exec). While it runs it is the active modal dialog; a
// test answer queued with AnswerNextModal is given the dialog once its loop runs.
QVTWINDOW_API int RunModal(QDialog& dialog);
// The innermost dialog that RunModal runs now, or null.
QVTWINDOW_API QDialog* ActiveModalDialog();
// Queues an answer for the next modal dialog (tests).
QVTWINDOW_API void AnswerNextModal(std::function<void(QDialog&)> answer);
// A visible dialog with that template id, or null.
QVTWINDOW_API Dialog* FindDialog(int template_id);
// Clicks the button with that id inside root; false when there is none.
QVTWINDOW_API bool ClickControl(const QWidget* root, int id);

}  // namespace qvtwin
