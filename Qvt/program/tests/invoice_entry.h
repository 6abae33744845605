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

// Waits on the GUI thread, at most 20 seconds, until done answers true.
bool WaitForInvoice(const std::function<bool()>& done);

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

// StoreTheInvoice, then the frame closes.
void WriteTheInvoice(CMainFrame& frame, InfoListChoice& chosen);

}  // namespace programtest
