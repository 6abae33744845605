// The error window: a dialog of the window layer, run modally so a test answers it as
// any other.
#include "maintenance/ui/error_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/window/dialog.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace qvtserv {

ErrorDlg::ErrorDlg(const std::string& text, QWidget* parent) : text_(text) { Show(parent); }

// Text, class and code are set in the initializer list because Show reads the text and returns
// only after the window has closed.
ErrorDlg::ErrorDlg(const std::string& prefix, const QVTError& error, QWidget* parent)
    : text_(prefix + error.ErrorText().GetData()),
      error_class_(error.ErrorClass()),
      error_code_(error.ErrorCode()) {
  Show(parent);
}

ErrorDlg::ErrorDlg(const QVTError& error, QWidget* parent)
    : text_(error.ErrorText().GetData()), error_class_(error.ErrorClass()), error_code_(error.ErrorCode()) {
  Show(parent);
}

// The dialog lives on the stack, and its layouts and labels are freed with it.
void ErrorDlg::Show(QWidget* parent) {
  qvtwin::Dialog dialog(kErrorTemplate, parent);
  dialog.setWindowTitle("Problem");
  auto* layout = new QVBoxLayout(&dialog);
  auto* row = new QHBoxLayout;
  auto* picture = new QLabel;
  picture->setPixmap(dialog.style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
  row->addWidget(picture, 0, Qt::AlignTop);
  auto* text = new QLabel;
  text->setWordWrap(true);
  text->setMinimumWidth(300);
  qvtwin::SetControlId(text, kErrorTextField);
  row->addWidget(text, 1);
  // Adding the row makes both labels children of the dialog; only then is the text set through the
  // control id.
  layout->addLayout(row);
  layout->addWidget(dialog.MakeButton(qvtwin::kIdOk, "OK", true), 0, Qt::AlignHCenter);
  dialog.SetItemText(kErrorTextField, text_);
  qvtwin::RunModal(dialog);
}

// Keeps the display it replaces, so nested objects must be destroyed in reverse order for the
// right one to return.
ErrorDialogOnWindow::ErrorDialogOnWindow(QWidget* owner)
    : owner_(owner), previous_(SetErrorDialogDisplay(this)) {}

ErrorDialogOnWindow::~ErrorDialogOnWindow() { SetErrorDialogDisplay(previous_); }

void ErrorDialogOnWindow::Show(const std::string& text, int errorClass, int errorCode) {
  // Class 0 with code 0 stands for a plain text, as ErrorExit passes for a string. Other values,
  // such as 3 and 17, are wrapped in a QVTError; the window looks the same either way.
  if (errorClass == 0 && errorCode == 0) {
    ErrorDlg shown(text, owner_);
    return;
  }
  ErrorDlg shown(QVTError(text.c_str(), errorClass, errorCode), owner_);
}

}  // namespace qvtserv
