#include "Qvt/dialogs/printer_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <array>

#include "Qvt/dialogs/printer_backend.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace {

struct BitLine {
  std::uint32_t bit;
  const char* line;  // 1252
};

constexpr std::array<BitLine, 9> kStatusLines{{
    {kPrinterPaused, "Drucker ist angehalten"},
    {kPrinterPaperJam, "Drucker hat Papierstau"},
    {kPrinterPaperOut, "Papierende auf Drucker"},
    {kPrinterPaperProblem, "Papierproblem auf Drucker"},
    {kPrinterOffline, "Drucker ist Offline"},
    {kPrinterOutputBinFull, "Ausgabeschacht voll"},
    {kPrinterTonerEmpty, "Drucker hat keinen Toner mehr"},
    {kPrinterUserIntervention, "Drucker erfordert Benutzereingriff"},
    {kPrinterOutOfMemory, "Druckerspeicher voll."},
}};

constexpr std::array<BitLine, 6> kSettingLines{{
    {kSettingPaperSize, "Papiergr\xF6sse"},
    {kSettingPaperLength, "Papierl\xE4nge"},
    {kSettingPaperWidth, "Papierbreite"},
    {kSettingOrientation, "Ausrichtung"},
    {kSettingPaperSource, "Papierquelle"},
    {kSettingPrintQuality, "Druckqualit\xE4t"},
}};

constexpr int kRecheckMilliseconds = 1000;

}  // namespace

std::string PrinterStatusText(std::uint32_t status) {
  std::string text;
  for (const BitLine& entry : kStatusLines) {
    if ((status & entry.bit) == 0) continue;
    text += entry.line;
    text += "\r\n";
    status &= ~entry.bit;
  }
  if (status != 0) text += "Fehler auf Drucker\r\n";
  return text;
}

std::string UnsupportedSettingsText(std::uint32_t settings) {
  std::string text;
  for (const BitLine& entry : kSettingLines) {
    if ((settings & entry.bit) == 0) continue;
    text += entry.line;
    text += "\r\n";
  }
  return text;
}

namespace {

// The dialog shows CR LF texts; Qt wants LF.
QString DialogText(const std::string& text) {
  QString shown = qvtwin::ToQString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown.trimmed();
}

}  // namespace

CCheckPrinterState::CCheckPrinterState(const std::string& caption, std::uint32_t status,
                                                 QWidget* parent)
    : QDialog(parent), status_(new QLabel(this)) {
  setWindowTitle(QStringLiteral("Druckerstatus"));
  auto* layout = new QVBoxLayout(this);
  auto* captionLabel = new QLabel(DialogText(caption), this);
  captionLabel->setObjectName("caption");
  qvtwin::SetControlId(captionLabel, 1125);
  layout->addWidget(captionLabel);
  status_->setObjectName("status");
  qvtwin::SetControlId(status_, 1124);
  layout->addWidget(status_);
  auto* buttons = new QDialogButtonBox(this);
  // "Wiederholen" looks again; the window closes only when the problem is gone.
  QPushButton* retry = buttons->addButton(QStringLiteral("Wiederholen"), QDialogButtonBox::ActionRole);
  retry->setObjectName("retry");
  qvtwin::SetControlId(retry, 1123);
  retry->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  cancel->setObjectName("cancel");
  qvtwin::SetControlId(cancel, qvtwin::kIdCancel);
  layout->addWidget(buttons);
  connect(retry, &QPushButton::clicked, this, [this] { Recheck(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  SetStatus(status);
}

CCheckPrinterState::~CCheckPrinterState() = default;

void CCheckPrinterState::SetStatus(std::uint32_t status) {
  statusText_ = PrinterStatusText(status);
  status_->setText(DialogText(statusText_));
}

void CCheckPrinterState::showEvent(QShowEvent* event) {
  if (timer_ == 0) timer_ = startTimer(kRecheckMilliseconds);
  QDialog::showEvent(event);
}

void CCheckPrinterState::timerEvent(QTimerEvent* event) {
  if (event->timerId() == timer_) {
    Recheck();
  } else {
    QDialog::timerEvent(event);
  }
}

void CCheckPrinterState::done(int result) {
  if (timer_ != 0) killTimer(timer_);
  timer_ = 0;
  QDialog::done(result);
}

CPrinterCapsError::CPrinterCapsError(const std::string& printerName,
                                               std::uint32_t unsupported, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(qvtwin::ToQString(printerName));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(
      QString::fromUtf8("Folgende Funktionen werden vom Druckertreiber nicht unterstützt :"), this));
  auto* list = new QLabel(DialogText(UnsupportedSettingsText(unsupported)), this);
  list->setObjectName("list");
  qvtwin::SetControlId(list, 1129);
  layout->addWidget(list);
  box_ = new QCheckBox(QStringLiteral("Diese Meldung nicht mehr anzeigen"), this);
  box_->setObjectName("dontShowAgain");
  qvtwin::SetControlId(box_, 1130);
  layout->addWidget(box_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

void CPrinterCapsError::accept() {
  dontShowAgain_ = box_->isChecked();
  QDialog::accept();
}
