/*
 * Shows how far a spool file has been sent, in a window without its own modal loop. The caller
 * calls Start, then SetTotal, then SetPosition as bytes go out; SetPosition also serves pending
 * events, which is how a click on "Abbruch" gets through. That click sets the caller's flag and
 * enables the main window, while the window object lives on until Close.
 */
#include "Qvt/dialogs/spool_print_dialog.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <functional>

#include "Qvtappl/ui/callback_frame.h"
#include "platform/window/dialog.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"

namespace {

class SpoolPrintWindow final : public qvtwin::Dialog {
 public:
  SpoolPrintWindow(int* cancel, bool cancelAllowed, std::function<void()> onAbort)
      : qvtwin::Dialog(CSpoolPrintDlg::kTemplate, nullptr), cancel_(cancel), onAbort_(std::move(onAbort)) {
    setWindowTitle(QStringLiteral("Druck"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (const auto& [caption, id] : {std::pair{"Ausgabe der Datei :", CSpoolPrintDlg::kFileText},
                                      std::pair{"Auf Drucker :", CSpoolPrintDlg::kPrinterText},
                                      std::pair{"Job :", CSpoolPrintDlg::kJobText}}) {
      auto* value = new QLabel(this);
      qvtwin::SetControlId(value, id);
      form->addRow(QString::fromUtf8(caption), value);
    }
    layout->addLayout(form);
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 100);
    bar->setValue(0);
    qvtwin::SetControlId(bar, CSpoolPrintDlg::kProgressBar);
    layout->addWidget(bar);
    QPushButton* abort = MakeButton(qvtwin::kIdCancel, QStringLiteral("Abbruch"));
    // OnCancel writes through cancel without a null check of its own; the disabled button is what
    // keeps it from getting that far.
    abort->setEnabled(cancelAllowed && cancel != nullptr);
    layout->addWidget(abort, 0, Qt::AlignHCenter);
    setMinimumWidth(360);
  }

 protected:
  void OnOK() override {}
  // "Abbruch" and Escape while it is offered; the caller sees the flag at its next block.
  void OnCancel() override {
    if (!Item(qvtwin::kIdCancel)->isEnabled()) return;
    *cancel_ = 1;
    EndDialog(qvtwin::kIdCancel);
    onAbort_();
  }
  void closeEvent(QCloseEvent* event) override {
    // Closing the window is "Abbruch" when that is offered, else nothing.
    event->ignore();
    OnCancel();
  }

 private:
  int* cancel_;
  std::function<void()> onAbort_;
};

}  // namespace

CSpoolPrintDlg::~CSpoolPrintDlg() { Close(); }

void CSpoolPrintDlg::Start(const std::string& file, const std::string& printer,
                           const std::string& job, int* cancel, bool cancelAllowed) {
  // An earlier window is closed first, which also enables the main window again; otherwise the
  // check below would find it disabled and not remember it.
  Close();
  auto* window = new SpoolPrintWindow(cancel, cancelAllowed, [this] { EnableMain(); });
  window->SetItemText(kFileText, file);
  window->SetItemText(kPrinterText, printer);
  window->SetItemText(kJobText, job);
  window_ = window;
  if (qvtwin::MessageTarget* main = MainWindowTarget(); main != nullptr && main->Widget() != nullptr &&
                                                        main->Widget()->isEnabled()) {
    // Remembered only if it was enabled, so EnableMain leaves alone a window that was already
    // disabled before Start.
    disabledMain_ = main->Widget();
    disabledMain_->setEnabled(false);
  }
  window->ShowModeless();
}

void CSpoolPrintDlg::SetTotal(std::int64_t bytes) {
  total_ = bytes;
  shown_ = -1;
}

void CSpoolPrintDlg::SetPosition(std::int64_t sent) {
  if (total_ > 0 && window_) {
    // Calculated in double, so sent * 100 cannot overflow, and cut to a whole number: 399 of 20000
    // bytes is 1.995 and shows as 1.
    const int percent = static_cast<int>(static_cast<double>(sent) * 100.0 / static_cast<double>(total_));
    if (percent != shown_ && percent >= 1 && percent <= 99) {
      qvtwin::FindControlAs<QProgressBar>(window_, kProgressBar)->setValue(percent);
    }
    shown_ = percent;
  }
  // A program that is quitting serves nothing more; the caller ends its job on its own.
  (void)qvtwin::PumpMessagesAndIdle();
}

void CSpoolPrintDlg::EnableMain() {
  if (disabledMain_) {
    disabledMain_->setEnabled(true);
    disabledMain_->activateWindow();
  }
  disabledMain_ = nullptr;
}

// Deletes the window at once, so it must not run from the window's own handlers; the abort
// callback calls EnableMain alone. A second call finds both pointers null and does nothing.
void CSpoolPrintDlg::Close() {
  EnableMain();
  delete window_.data();
  window_ = nullptr;
}
