// ErrorDlg: the object that any thread constructs is no widget; its Call builds dialog 607
// on the GUI thread when the main window's service runs it.
#include "Qvtappl/ui/error_dialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "Qvtappl/app/logon_failures.h"
#include "Qvtappl/program/main_window.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtappl/ui/callback_frame.h"
#include "platform/base/last_error.h"
#include "platform/window/dialog.h"
#include "platform/window/ids.h"
#include "platform/window/user_language.h"

namespace {

// Shows an error in a modal dialog from whichever thread constructs an ErrorDlg. The constructors
// record the system error through the base class, put the text together and call Show, which logs
// it and hands the object to the main window's RunModal. The GUI thread then enters
// RunOnGuiThread, which builds the problem dialog; its Details button opens the second dialog with
// the recorded number and system text.
constexpr std::size_t kSysErrorTextMax = 255;

// Dialog 609 "Details": the recorded error number and the system's text for it.
class ErrorDetailsDialog : public qvtwin::Dialog {
 public:
  ErrorDetailsDialog(std::int32_t number, const std::string& text, QWidget* parent)
      : qvtwin::Dialog(609, parent) {
    setWindowTitle("Details");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Fehlercode : ", this));
    auto* code = new QLabel(this);
    qvtwin::SetControlId(code, 1004);
    row->addWidget(code, 1);
    layout->addLayout(row);
    auto* group = new QGroupBox("Systemmeldung", this);
    auto* group_layout = new QVBoxLayout(group);
    auto* system_text = new QLabel(group);
    system_text->setWordWrap(true);
    qvtwin::SetControlId(system_text, 1006);
    group_layout->addWidget(system_text);
    layout->addWidget(group);
    layout->addWidget(MakeButton(qvtwin::kIdOk, "OK", true), 0, Qt::AlignHCenter);
    // The texts are set by control id, so both labels must have been given their ids first.
    SetItemText(1004, std::to_string(number));
    SetItemText(1006, text);
  }
};

// Dialog 607 "Problem".
class ErrorProblemDialog : public qvtwin::Dialog {
 public:
  ErrorProblemDialog(const ErrorDlg& error, QWidget* parent)
      : qvtwin::Dialog(607, parent), error_(error) {
    setWindowTitle("Problem");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    qvtwin::SetControlId(icon, 608);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* text = new QLabel(this);
    qvtwin::SetControlId(text, 1002);
    text->setWordWrap(true);
    text->setMinimumSize(310, 73);
    row->addWidget(text, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeButton(qvtwin::kIdOk, "OK", true));
    buttons->addWidget(MakeButton(1003, "Details"));
    layout->addLayout(buttons);
  }

 protected:
  void OnInitDialog() override { SetItemText(1002, error_.Text()); }
  void OnCommand(int id) override {
    // Only Details is handled here; the details run on top and the problem dialog stays open after
    // them.
    if (id != 1003) return;
    ErrorDetailsDialog details(error_.ErrorNumber(), error_.ErrorText(), this);
    details.DoModal();
  }

 private:
  // A reference is enough: RunOnGuiThread runs the dialog to its end while the ErrorDlg exists.
  const ErrorDlg& error_;
};

std::string ErrorTextOf(const QVTError& error) {
  return std::string(error.ErrorText().View());
}

}  // namespace

// The number is read before its text is looked up, since further system calls could overwrite it.
// The order of the members in the class fixes this sequence.
SysErrorMessage::SysErrorMessage()
    : error_number_(platform::LastError()), error_text_(qvtwin::UserErrorText(error_number_)) {
  if (error_text_.size() > kSysErrorTextMax) error_text_.resize(kSysErrorTextMax);
}

ErrorDlg::ErrorDlg(const char* text) : text_(text == nullptr ? "" : text) { Show(false); }

// A null text counts as empty. No separator is added: "Save: " and an error text "disk full" give
// "Save: disk full".
ErrorDlg::ErrorDlg(const char* text, const QVTError& error)
    : text_(std::string(text == nullptr ? "" : text) + ErrorTextOf(error)) {
  Show(true);
}

ErrorDlg::ErrorDlg(const QVTError& error) : text_(ErrorTextOf(error)) { Show(false); }

// Runs inside the constructors, once the base and text_ are complete, so RunOnGuiThread can
// already read them.
void ErrorDlg::Show(bool errors_reach_caller) {
  // What the user is shown stays in the program's log for whoever looks into it later.
  WriteProgramLog(text_);
  GuiTaskRunner* main = MainTaskRunner();
  if (main == nullptr) {
    QVTMessageBox(text_.c_str(), kMbIconStop);
    return;
  }
  try {
    main->RunModal(*this);
  } catch (...) {
    // True only for the constructor taking text and error: the exception leaves that constructor,
    // and no ErrorDlg comes into being.
    if (errors_reach_caller) throw;
    QVTMessageBox(text_.c_str(), kMbIconStop);
  }
}

int ErrorDlg::RunOnGuiThread() {
  qvtwin::MessageTarget* main = MainWindowTarget();
  ErrorProblemDialog dialog(*this, main == nullptr ? nullptr : main->Widget());
  return dialog.DoModal();
}
