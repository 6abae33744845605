#include "Qvt/program/tests/invoice_entry.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "Qvt/app/lines/pos_line_editor.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/frames/tab_wnd.h"
#include "Qvt/frames/window_app.h"
#include "Qvt/mainframe/frame_jobs.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/program/tests/program_run.h"
#include "Qvt/program/tests/program_windows.h"
#include "Qvt/windows/app/field_edit.h"
#include "Qvt/windows/app/pos_wnd.h"
#include "Qvt/windows/app/window_page_controls.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/ui/error_message.h"
#include "platform/window/gui_thread.h"

namespace programtest {

using namespace std::chrono_literals;

class MessageBoxFailure::Watch final : public QObject {
 public:
  Watch() { qApp->installEventFilter(this); }
  ~Watch() override {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  }
  bool shown = false;
  int holders = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* box = qobject_cast<QMessageBox*>(watched);
    auto* message = dynamic_cast<ErrorMessage*>(watched);
    if ((box == nullptr || IsEndQuestion(*box)) && message == nullptr) return false;
    shown = true;
    // The text is read, and the box closed, once the box's own loop runs (a message window
    // fills its text as it is shown).
    QPointer<QDialog> dialog(box != nullptr ? static_cast<QDialog*>(box) : message);
    QMetaObject::invokeMethod(
        this,
        [dialog] {
          if (dialog.isNull()) return;
          std::string text;
          for (const QLabel* label : dialog->findChildren<QLabel*>())
            if (!label->text().isEmpty()) text += label->text().toStdString() + "\n";
          ADD_FAILURE() << "qvt showed a message:\n" << text;
          dialog->reject();
        },
        Qt::QueuedConnection);
    return false;
  }
};

MessageBoxFailure::Watch* MessageBoxFailure::watch_ = nullptr;

MessageBoxFailure::MessageBoxFailure() {
  if (watch_ == nullptr) watch_ = new Watch;
  ++watch_->holders;
}

MessageBoxFailure::~MessageBoxFailure() {
  if (--watch_->holders > 0) return;
  delete watch_;
  watch_ = nullptr;
}

bool MessageBoxFailure::Shown() { return watch_ != nullptr && watch_->shown; }

bool WaitForInvoice(const std::function<bool()>& done) {
  return qvtwin::WaitOnGuiThread([&] { return MessageBoxFailure::Shown() || done(); }, 20s) &&
         !MessageBoxFailure::Shown();
}

void KeyInLine(const Invoice& invoice, const char* text) {
  ASSERT_TRUE(WaitForInvoice([&] { return invoice.lines->InPlaceEditor() != nullptr; }));
  QLineEdit* editor = invoice.lines->InPlaceEditor();
  if (*text != '\0') {
    editor->selectAll();
    QTest::keyClicks(editor, text);
  }
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_TRUE(invoice.Idle());
}

void KeyQuantity(const Invoice& invoice, const char* quantity) {
  ASSERT_TRUE(WaitForInvoice([&] { return invoice.verw->State().Mode() == verwmode::kLineField; }));
  KeyInLine(invoice, "");  // the name
  KeyInLine(invoice, quantity);
  for (int field = 0; field < 4 && invoice.verw->State().Mode() == verwmode::kLineField; ++field) KeyInLine(invoice, "");
  ASSERT_TRUE(WaitForInvoice([&] { return invoice.verw->State().Mode() == verwmode::kLines; }));
}

int TabOf(QVTTabWnd& tabs, const char* label) {
  for (int i = 0; i < tabs.count(); ++i)
    if (tabs.tabText(i).contains(QString::fromLatin1(label))) return i;
  return -1;
}

bool Invoice::Idle() const {
  return WaitForInvoice([this] { return window->GetPendingCount() == 0; });
}

void OpenTheInvoices(CMainFrame& frame, Invoice& invoice) {
  const MessageBoxFailure boxes;
  AppRecordList applications;
  ReadAppRecordListByJob(applications, 1, 1);
  for (const AppRecord& entry : applications)
    if (entry.name == "Belege") frame.OpenEntry(std::make_unique<ChainRequest>(ChainRequest{.job = entry, .keyText = "", .selection = nullptr}));
  ASSERT_TRUE(WaitForInvoice([&] { return FindSubWindow<AppWindow>(frame) != nullptr; }));
  invoice.window = FindSubWindow<AppWindow>(frame);
  frame.showNormal();
  frame.resize(1920, 900);
  invoice.verw = dynamic_cast<QVTVerw*>(invoice.window->GetApp()->Running());
  ASSERT_NE(invoice.verw, nullptr);
  QVTVerw* verw = invoice.verw;
  ASSERT_TRUE(WaitForInvoice([&] { return invoice.window->isVisible() && verw->State().Mode() == verwmode::kKeyEntry; }));
  ASSERT_TRUE(invoice.Idle());
  QVTTabWnd& tabs = *invoice.window->Tabs();
  const int invoices = TabOf(tabs, "1-Rechnung");
  ASSERT_GT(invoices, 0);
  frame.Area().setActiveSubWindow(invoice.window);
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(invoices).center());
  ASSERT_TRUE(WaitForInvoice([&] {
    return verw->Mode() == verwkind::kDocuments && verw->State().Function() == 1 &&
           verw->State().Mode() == verwmode::kKeyEntry && invoice.window->GetPendingCount() == 0;
  }));
}

void StoreTheInvoice(CMainFrame& frame, InfoListChoice& chosen, Invoice& invoice) {
  const MessageBoxFailure boxes;
  ASSERT_NO_FATAL_FAILURE(OpenTheInvoices(frame, invoice));
  ASSERT_NO_FATAL_FAILURE(KeyAndStoreTheInvoice(frame, chosen, invoice));
}

void KeyAndStoreTheInvoice(CMainFrame& frame, InfoListChoice& chosen, Invoice& invoice) {
  const MessageBoxFailure boxes;
  QVTVerw* verw = invoice.verw;
  // The window's tabs: the maintenance first, then the invoices of document function 1.
  ASSERT_EQ(TabOf(*invoice.window->Tabs(), "0-Verwaltung"), 0);
  EXPECT_TRUE(invoice.window->windowTitle().contains(QStringLiteral("/Rechnung")));
  // A new invoice: its head, which shows the counter's next number, then its lines.
  auto* controls = dynamic_cast<WindowPageControls*>(invoice.window->Controls());
  ASSERT_NE(controls, nullptr);
  auto* number = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzbknr"));
  ASSERT_NE(number, nullptr);
  invoice.number = number;
  EXPECT_EQ(Shown(*number), "1000");
  // F2 as the bar shows it: " ÄND." starts the new invoice.
  ASSERT_EQ(ButtonOf(*invoice.window->FKeys(), "\xC4ND."), 2);
  number->setFocus();
  QTest::keyClick(number, Qt::Key_F2);
  ASSERT_TRUE(WaitForInvoice([&] { return verw->State().Mode() == verwmode::kDocument; }));
  ASSERT_TRUE(invoice.Idle());
  auto* customer = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzbkname"));
  ASSERT_NE(customer, nullptr);
  // Keys sent to a field of an inactive window would show there without the field ever
  // taking or leaving the focus, so that nothing stores them: a person types into the
  // active window only.
  ASSERT_TRUE(WaitForInvoice([&] { return invoice.window->isActiveWindow(); })) << "the invoice's window is not active";
  EXPECT_EQ(Shown(*customer), "");
  customer->setFocus();
  QTest::keyClicks(customer, "Meier");
  // Each field is typed once the window has taken the one left, as a person waits for
  // the caret: the worker's check of the field left redraws the head.
  for (const auto& [symbol, text] : {std::pair{"zzbkstrasse", "Lindenweg 3"}, std::pair{"zzbkort", "89077 Ulm"}}) {
    auto* address = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf(symbol));
    ASSERT_NE(address, nullptr) << symbol;
    address->setFocus();
    ASSERT_TRUE(invoice.Idle());
    QTest::keyClicks(address, text);
    ASSERT_TRUE(invoice.Idle());
    EXPECT_EQ(Shown(*address), text) << symbol;
  }
  customer->setFocus();
  ASSERT_TRUE(invoice.Idle());
  // The head's keys: on to the lines, and OK.
  const int lineKey = ButtonOf(*invoice.window->FKeys(), "POS.");
  ASSERT_GT(lineKey, 0);
  EXPECT_GT(ButtonOf(*invoice.window->FKeys(), "OK"), 0);
  EXPECT_EQ(ButtonOf(*invoice.window->FKeys(), "SPEIC"), 0);
  QTest::keyClick(customer, static_cast<Qt::Key>(Qt::Key_F1 + lineKey - 1));
  ASSERT_TRUE(WaitForInvoice([&] {
    invoice.lines = FindSubWindow<QVTPosWnd>(frame);
    return verw->State().Mode() == verwmode::kLines && invoice.lines != nullptr && invoice.lines->isVisible() &&
           invoice.lines->InPlaceEditor() != nullptr;
  }));
  ASSERT_TRUE(invoice.Idle());
  // The head is not keyed while its lines are: what is typed there goes nowhere.
  EXPECT_TRUE(customer->isReadOnly());
  QTest::keyClicks(customer, "XY");
  EXPECT_EQ(Shown(*customer), "Meier");

  KeyInLine(invoice, "1001");
  KeyQuantity(invoice, "8");
  // The second line from the articles' list (F4), the nut searched by its number.
  {
    const std::unique_ptr<QTimer> choose = ChooseInInfoList("1002", chosen);
    ASSERT_NE(invoice.lines->InPlaceEditor(), nullptr);
    QTest::keyClick(invoice.lines->InPlaceEditor(), Qt::Key_F4);
    ASSERT_TRUE(WaitForInvoice([&] { return chosen.done; }));
    ASSERT_TRUE(invoice.Idle());
  }
  KeyQuantity(invoice, "8");
  KeyInLine(invoice, "2001");
  KeyQuantity(invoice, "1");
  ASSERT_TRUE(WaitForInvoice([&] { return invoice.lines->Shown().count == 3; }));
  EXPECT_TRUE(Screenshot(frame, "qvt_invoice_lines"));

  // OK leaves the lines, OK stores, prints and books the invoice: F10 as the bar shows.
  ASSERT_EQ(ButtonOf(*invoice.window->FKeys(), "OK"), 10);
  QTest::keyClick(invoice.lines->InPlaceEditor(), Qt::Key_F10);
  ASSERT_TRUE(WaitForInvoice([&] { return verw->State().Mode() == verwmode::kDocumentClose; }));
  ASSERT_TRUE(invoice.Idle());
  // "POS." goes back from the close to the lines, F10 in the new line leaves them again.
  ASSERT_EQ(ButtonOf(*invoice.window->FKeys(), "POS."), lineKey);
  QTest::keyClick(customer, static_cast<Qt::Key>(Qt::Key_F1 + lineKey - 1));
  ASSERT_TRUE(WaitForInvoice([&] { return verw->State().Mode() == verwmode::kLines && invoice.lines->InPlaceEditor() != nullptr; }));
  ASSERT_TRUE(invoice.Idle());
  EXPECT_EQ(invoice.lines->Shown().count, 3);
  QTest::keyClick(invoice.lines->InPlaceEditor(), Qt::Key_F10);
  ASSERT_TRUE(WaitForInvoice([&] { return verw->State().Mode() == verwmode::kDocumentClose; }));
  ASSERT_TRUE(invoice.Idle());
  ASSERT_EQ(ButtonOf(*invoice.window->FKeys(), "OK"), 10);
  QTest::keyClick(customer, Qt::Key_F10);
  ASSERT_TRUE(WaitForInvoice([&] { return verw->State().Mode() == verwmode::kKeyEntry; }));
  ASSERT_TRUE(invoice.Idle());
  // The stored invoice's lines are gone from the line window with it.
  ASSERT_TRUE(WaitForInvoice([&] {
    QApplication::processEvents();
    return invoice.lines->Shown().count == 0;
  }));
  for (const std::optional<PosLine>& row : invoice.lines->Shown().rows) EXPECT_FALSE(row.has_value());
}

void WriteTheInvoice(CMainFrame& frame, InfoListChoice& chosen) {
  // Held over the close too: a question about an invoice left half keyed is closed.
  const MessageBoxFailure boxes;
  Invoice invoice;
  StoreTheInvoice(frame, chosen, invoice);
  frame.close();
  if (frame.isVisible()) QCoreApplication::exit(1);
}

}  // namespace programtest
