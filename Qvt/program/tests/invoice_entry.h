// The demo's invoice as a person writes it in the runtime program: "Belege" opened from
// the application list, its tab "1-Rechnung", a new invoice on the counter's number, the
// customer "Meier" and its address keyed into its head, three lines (two by article number, one chosen
// from the articles' info list with F4) and the invoice stored with OK, which prints it
// into "RECHNUNG.PDF" and books the stock; then the frame closes.
#pragma once

#include <functional>

#include "Qvt/program/tests/info_list_chooser.h"

class AppWindow;
class CMainFrame;
class QVTFieldEdit;
class QVTPosWnd;
class QVTTabWnd;
class QVTVerw;

namespace programtest {

// Waits on the GUI thread, at most 20 seconds, until done answers true. While the invoice
// entry below runs it gives up at once (false) when qvt has shown a message box.
bool WaitForInvoice(const std::function<bool()>& done);

// While one lives, a message qvt shows (a QMessageBox other than the end question, or the
// program's own message window) fails the test at once with the message's text: the box
// is closed, the waits of the entry give up, and a fault shows within seconds instead of
// holding the program until the test run's time-out. The functions below that key the
// invoice each hold one.
class MessageBoxFailure {
 public:
  MessageBoxFailure();
  ~MessageBoxFailure();
  MessageBoxFailure(const MessageBoxFailure&) = delete;
  MessageBoxFailure& operator=(const MessageBoxFailure&) = delete;
  // A box has been shown since the first of the live ones was made (false when none lives).
  static bool Shown();

 private:
  class Watch;
  static Watch* watch_;  // the one the live ones share
};

// The invoice's window, its maintenance, its lines and its number field.
struct Invoice {
  AppWindow* window = nullptr;
  QVTVerw* verw = nullptr;
  QVTPosWnd* lines = nullptr;
  QVTFieldEdit* number = nullptr;
  bool Idle() const;
};

// The tab of the window whose label names label; -1 when none does.
int TabOf(QVTTabWnd& tabs, const char* label);

// Text into the line window's in-place editor, then Enter.
void KeyInLine(const Invoice& invoice, const char* text);

// The fields of a line whose article gave name and price: the quantity keyed, the rest
// taken with Enter.
void KeyQuantity(const Invoice& invoice, const char* quantity);

// "Belege" opened from the application list and its tab "1-Rechnung" chosen: the
// invoices wait for a number.
void OpenTheInvoices(CMainFrame& frame, Invoice& invoice);

// Keys the invoice and stores it with OK; the frame stays open.
void StoreTheInvoice(CMainFrame& frame, InfoListChoice& chosen, Invoice& invoice);
// The same in the invoices OpenTheInvoices opened.
void KeyAndStoreTheInvoice(CMainFrame& frame, InfoListChoice& chosen, Invoice& invoice);

// StoreTheInvoice, then the frame closes; where it stays open after a failure (a question
// about the half keyed invoice was closed), the program ends all the same.
void WriteTheInvoice(CMainFrame& frame, InfoListChoice& chosen);

}  // namespace programtest
