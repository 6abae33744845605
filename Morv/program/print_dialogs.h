// The printer and the print dialogs of the designer live in a module of their own,
// libMORVPRINT.so beside the program, loaded at the first print command
// (print_support.h): Qt's print support is a large library whose loading and relocation
// every start of morv paid, though most sessions never print. The program reaches the
// module only through this table; the objects it makes are ordinary Qt objects, owned
// and deleted by the caller.
#pragma once

#include <functional>

class QDialog;
class QPrinter;
class QWidget;

namespace morvprog {

struct PrintDialogs {
  // A printer on the system's default printer, or on the printer `like` prints on.
  QPrinter* (*newPrinter)(const QPrinter* like);
  // The print dialog over `printer`.
  QDialog* (*newPrintDialog)(QPrinter* printer, QWidget* parent);
  // The print preview over `printer`; `paint` draws the pages on the printer it is given.
  QDialog* (*newPrintPreview)(QPrinter* printer, QWidget* parent, std::function<void(QPrinter&)> paint);
};

// The name of the module's one export, a function returning its table.
inline constexpr char kPrintDialogsExport[] = "MorvPrintDialogs";
using PrintDialogsExport = const PrintDialogs* (*)();

}  // namespace morvprog
