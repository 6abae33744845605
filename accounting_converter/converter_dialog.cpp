// The progress window of the converter over the window layer.
#include "accounting_converter/converter_dialog.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace zorb {
namespace {

// Builds the progress window and serves as the run's ConverterView. The run pushes its values in
// through the setters: texts reach their labels by control id, percentages reach the bars by
// stored pointers. Nothing here runs on its own, so the window reacts to the user only when the
// run calls CancelRequested between lines.
QLabel* ConverterTextField(int id) {
  auto* field = new QLabel;
  field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  field->setMinimumWidth(320);
  qvtwin::SetControlId(field, id);
  return field;
}

QProgressBar* ConverterBar(int id) {
  auto* bar = new QProgressBar;
  bar->setRange(0, 100);
  bar->setValue(0);
  qvtwin::SetControlId(bar, id);
  return bar;
}

QGroupBox* BarGroup(const char* utf8, QProgressBar* bar) {
  auto* group = new QGroupBox(QString::fromUtf8(utf8));
  // Adding the bar to this layout makes the group its parent, so Qt deletes it with the dialog,
  // which keeps only a plain pointer.
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(bar);
  return group;
}

}  // namespace

ConverterDialog::ConverterDialog()
    : qvtwin::Dialog(kConverterDialog, nullptr),
      presort_bar_(ConverterBar(kPresortBar)),
      conversion_bar_(ConverterBar(kConversionBar)) {
  setWindowTitle("Q.V.T-System 51/2 FIBU-Konverter");
  auto* layout = new QVBoxLayout(this);
  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("Übernahme in Datei :"), ConverterTextField(kKindField));
  fields->addRow("Pfad :", ConverterTextField(kPathField));
  fields->addRow(QStringLiteral("Anzahl Sätze"), ConverterTextField(kCountField));
  layout->addLayout(fields);
  layout->addWidget(BarGroup("Vorsortierung", presort_bar_));
  layout->addWidget(BarGroup("Übernahme", conversion_bar_));
  layout->addWidget(MakeButton(2, "Abbrechen"));
}

void ConverterDialog::ShowKind(const std::string& name) { SetItemText(kKindField, name); }
void ConverterDialog::ShowOutputPath(const std::string& path) { SetItemText(kPathField, path); }
void ConverterDialog::ShowCount(long lines) { SetItemText(kCountField, std::to_string(lines)); }
// QProgressBar ignores a value outside its range of 0 to 100, so the bar then stays where it was.
void ConverterDialog::SetPresortPercent(int percent) { presort_bar_->setValue(percent); }
void ConverterDialog::SetConversionPercent(int percent) { conversion_bar_->setValue(percent); }

bool ConverterDialog::CancelRequested() {
  // Must come before the flag is read: a waiting click on "Abbrechen" is delivered here and sets
  // cancel_requested_, so the same call reports it. The flag is not reset afterwards.
  QApplication::processEvents();
  return cancel_requested_;
}

void ConverterDialog::ShowError(const std::string& text) {
  // The box lives on the stack, which works because the modal run ends before it goes out of
  // scope.
  QMessageBox box(QMessageBox::Critical, "Q.V.T-System 51/2 FIBU-Konverter", qvtwin::ToQString(text),
                  QMessageBox::Ok, this);
  qvtwin::RunModal(box);
}

}  // namespace zorb
