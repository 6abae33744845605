/*
 * Lets the user edit the breakpoint list as plain text. The constructor strips carriage returns
 * before filling the edit, and OK puts one before each newline and stores the result, which the
 * caller reads through text(). Leaving without OK keeps the text that was passed in.
 */
#include "debugger/ui/breakpoint_dialog.h"

#include <QGroupBox>
#include <QPlainTextEdit>

#include "debugger/ui/dialog_units.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace dvdebug {

namespace {

std::string WithoutCarriageReturns(const std::string& text) {
  std::string plain;
  for (char c : text) {
    if (c != '\r') plain.push_back(c);
  }
  return plain;
}

// Turns "a\nb" into "a\r\nb". The input must not contain "\r\n" already, as its carriage return
// would be doubled.
std::string WithCarriageReturns(const std::string& text) {
  std::string lines;
  for (char c : text) {
    if (c == '\n') lines.push_back('\r');
    lines.push_back(c);
  }
  return lines;
}

}  // namespace

BreakpointDialog::BreakpointDialog(const std::string& text, QWidget* parent)
    : qvtwin::Dialog(1001, parent), text_(text) {
  setWindowTitle("Brechpunkte");
  setFixedSize(DialogUnitRect(*this, 0, 0, 186, 95).size());
  MakeButton(qvtwin::kIdOk, "OK", true)->setGeometry(DialogUnitRect(*this, 129, 7, 50, 14));
  MakeButton(qvtwin::kIdCancel, "Abbrechen")->setGeometry(DialogUnitRect(*this, 129, 24, 50, 14));
  (new QGroupBox("Zeile,Quelldatei", this))->setGeometry(DialogUnitRect(*this, 5, 0, 115, 90));
  edit_ = new QPlainTextEdit(this);
  qvtwin::SetControlId(edit_, 1008);
  edit_->setGeometry(DialogUnitRect(*this, 10, 10, 105, 75));
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit_->setPlainText(qvtwin::ToQString(WithoutCarriageReturns(text)));
}

void BreakpointDialog::OnOK() {
  text_ = WithCarriageReturns(qvtwin::FromQString(edit_->toPlainText()));
  EndDialog(qvtwin::kIdOk);
}

}  // namespace dvdebug
