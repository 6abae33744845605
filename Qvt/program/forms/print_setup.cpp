/*
 * Keeps one printer choice for the whole process and lets the user change it in Qt's print dialog.
 * RunPrintSetup copies the stored choice into a QPrinter, lets the dialog edit that, and stores
 * what it holds afterwards. The mutex is held just for the copying, so printing threads do not
 * wait while the dialog is open.
 */
#include "Qvt/program/forms/print_setup.h"

#include <QPrintDialog>
#include <QPrinter>
#include <mutex>

#include "Qvt/dialogs/printer_backend.h"
#include "platform/text/codepage.h"
#include "platform/window/dialog.h"

namespace {

std::mutex& ChoiceMutex() {
  static std::mutex mutex;
  return mutex;
}

// Call it with ChoiceMutex held, and do not keep the reference beyond the lock.
PrinterChoice& Choice() {
  static PrinterChoice choice;
  return choice;
}

QString FromWindows(const std::string& text) {
  return QString::fromStdString(platform::ToUtf8(platform::CodePage::k1252, text));
}

std::string ToWindows(const QString& text) {
  return platform::FromUtf8(platform::CodePage::k1252, text.toStdString());
}

}  // namespace

PrinterChoice ChosenPrinter() {
  std::lock_guard lock(ChoiceMutex());
  return Choice();
}

void SetChosenPrinter(const PrinterChoice& choice) {
  std::lock_guard lock(ChoiceMutex());
  Choice() = choice;
}

bool RunPrintSetup(QWidget* parent) {
  const PrinterChoice current = ChosenPrinter();
  QPrinter printer;
  // A PDF file takes precedence over a printer name.
  if (!current.pdfFile.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(FromWindows(current.pdfFile));
  } else {
    const std::string name = current.printer.empty() ? SystemPrinters().DefaultPrinter() : current.printer;
    if (!name.empty()) printer.setPrinterName(FromWindows(name));
  }
  QPrintDialog dialog(&printer, parent);
  dialog.setObjectName(QStringLiteral("PrintSetup"));
  dialog.setWindowTitle(QStringLiteral("Druckereinrichtung"));
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  if (qvtwin::RunModal(dialog) != QDialog::Accepted) return false;
  // Starts empty and gets one of the two fields, so choosing a printer drops an earlier PDF file
  // and the reverse. PDF output without a file name counts as a printer choice.
  PrinterChoice chosen;
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
    chosen.pdfFile = ToWindows(printer.outputFileName());
  else
    chosen.printer = ToWindows(printer.printerName());
  SetChosenPrinter(chosen);
  return true;
}
