// The copy window: the two fields under their labels, the copier's icon and its about
// item.
#include "update_copier/copy_window.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>

#include "platform/window/ids.h"
#include "update_copier/copier_about.h"
#include "platform/window/text.h"

namespace qvtcp {
namespace {

QLabel* FramedField(int id) {
  auto* field = new QLabel;
  field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  field->setMinimumWidth(360);
  qvtwin::SetControlId(field, id);
  return field;
}

}  // namespace

CopyWindow::CopyWindow() : qvtwin::Dialog(kCopyWindowTemplate, nullptr) {
  setWindowTitle("QVTCP");
  setWindowIcon(CopierIcon());
  AddAboutItem(*this);
  auto* layout = new QFormLayout(this);
  layout->addRow("Kopiere von", FramedField(kSourceField));
  layout->addRow("Kopiere nach", FramedField(kTargetField));
  SetItemText(kSourceField, "");
  SetItemText(kTargetField, "");
}

void CopyWindow::ShowPair(const std::string& source, const std::string& target) {
  SetItemText(kSourceField, source);
  SetItemText(kTargetField, target);
  repaint();
  Pump();
}

void CopyWindow::ShowError(const std::string& text) {
  QMessageBox::critical(this, "QVTCP", qvtwin::ToQString(text));
}

void CopyWindow::Pump() { QApplication::processEvents(); }

void CopyWindow::Close() { close(); }

}  // namespace qvtcp
