// The printing module libMORVPRINT.so: the print dialogs over Qt's print support.
#include "Morv/program/print_dialogs.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <utility>

namespace {

// Only the printer's name is taken from `like`; a page layout set on it is not copied here. The
// caller owns the result.
QPrinter* NewPrinter(const QPrinter* like) {
  auto* printer = new QPrinter();
  if (like != nullptr) printer->setPrinterName(like->printerName());
  return printer;
}

QDialog* NewPrintDialog(QPrinter* printer, QWidget* parent) { return new QPrintDialog(printer, parent); }

QDialog* NewPrintPreview(QPrinter* printer, QWidget* parent, std::function<void(QPrinter&)> paint) {
  auto* dialog = new QPrintPreviewDialog(printer, parent);
  // Qt asks for the pages again whenever the preview has to be rebuilt, so whatever `paint`
  // captures must outlive the dialog.
  QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                   [paint = std::move(paint)](QPrinter* target) { paint(*target); });
  return dialog;
}

constexpr morvprog::PrintDialogs kDialogs{NewPrinter, NewPrintDialog, NewPrintPreview};

}  // namespace

// C linkage keeps the exported name unmangled, exactly the text of kPrintDialogsExport.
extern "C" __attribute__((visibility("default"))) const morvprog::PrintDialogs* MorvPrintDialogs() { return &kDialogs; }
