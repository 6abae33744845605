// The progress window: one dialog per operation, built from the operation's layout, shown
// as a dialog on a user-interface thread (CUIDialog).
#include "maintenance/ui/progress_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <chrono>

#include "Qvtappl/ui/callback_frame.h"
#include "Qvtappl/ui/controls/ui_dialog.h"
#include "platform/window/dialog.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"

namespace qvtserv {
namespace {

// Served at most this often while an operation reports: often enough for the window to
// stay alive, rarely enough not to slow a run of many records.
constexpr long long kServeIntervalMs = 40;

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

QLabel* ProgressFieldLabel(int id, bool framed) {
  auto* field = new QLabel;
  if (framed) field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  field->setMinimumWidth(framed ? 90 : 260);
  qvtwin::SetControlId(field, id);
  return field;
}

}  // namespace

// The window on a user-interface thread's dialog: the operation that reports goes on
// computing while the window keeps painting and "Abbruch" answers.
class ProgressWindow::Window final : public CUIDialog {
 public:
  Window(const ProgressLayout& layout, const std::vector<std::string>& texts, bool cancelAllowed,
         std::atomic<bool>* cancel)
      : CUIDialog(layout.template_number), layout_(layout), texts_(texts), cancelAllowed_(cancelAllowed),
        cancel_(cancel) {}

  // On the GUI thread.
  void SetPercent(int percent) {
    if (bar_ != nullptr) bar_->setValue(percent);
  }
  void SetText(int control, const std::string& text) {
    if (qvtwin::Dialog* window = CUIDialog::Window()) window->SetItemText(control, text);
  }

 protected:
  void OnInitDialog(qvtwin::Dialog& window) override {
    window.setWindowTitle(QString::fromUtf8(layout_.caption));
    auto* fields = new QGridLayout;
    int row = 0;
    for (std::size_t i = 0; i < layout_.texts.size(); ++i, ++row) {
      fields->addWidget(new QLabel(QString::fromUtf8(layout_.texts[i].label)), row, 0);
      fields->addWidget(ProgressFieldLabel(layout_.texts[i].control, false), row, 1);
    }
    for (const ProgressField& counter : layout_.counters) {
      fields->addWidget(new QLabel(QString::fromUtf8(counter.label)), row, 0);
      fields->addWidget(ProgressFieldLabel(counter.control, true), row++, 1, Qt::AlignLeft);
    }
    auto* group = new QGroupBox("Fortschritt");
    auto* groupLayout = new QVBoxLayout(group);
    bar_ = new QProgressBar;
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    qvtwin::SetControlId(bar_, kProgressBar);
    groupLayout->addWidget(bar_);
    groupLayout->addWidget(
        new QLabel("|0%                                |50%                              100%|"));
    auto* layoutAll = new QVBoxLayout(&window);
    layoutAll->addLayout(fields);
    layoutAll->addWidget(group);
    window.MakeButton(qvtwin::kIdCancel, "Abbruch")->setEnabled(cancelAllowed_ && cancel_ != nullptr);
    layoutAll->addWidget(window.Item(qvtwin::kIdCancel), 0, Qt::AlignHCenter);
    for (std::size_t i = 0; i < layout_.texts.size() && i < texts_.size(); ++i)
      window.SetItemText(layout_.texts[i].control, texts_[i]);
    // The controls come as the window is shown: it takes their size, not a default one.
    window.adjustSize();
  }
  // "Abbruch", Escape and closing the window ask the operation to stop; the window
  // stays until the operation has ended.
  void OnOK() override {}
  void OnCancel() override {
    qvtwin::Dialog* window = CUIDialog::Window();
    if (cancel_ != nullptr && window != nullptr && window->Item(qvtwin::kIdCancel)->isEnabled()) cancel_->store(true);
  }
  void OnClose() override { OnCancel(); }

 private:
  const ProgressLayout& layout_;
  std::vector<std::string> texts_;
  bool cancelAllowed_;
  std::atomic<bool>* cancel_;
  QPointer<QProgressBar> bar_;  // GUI thread only
};

namespace {

// The host's main window as a widget, or null.
QWidget* HostWindow() {
  qvtwin::MessageTarget* target = MainWindowTarget();
  return target != nullptr ? target->Widget() : nullptr;
}

// The main window an open progress window disabled; only the GUI thread opens and closes
// the windows.
thread_local QPointer<QWidget> disabledHost;

}  // namespace

ProgressWindow::ProgressWindow() : previous_(SetProgressSink(this)) {}

ProgressWindow::~ProgressWindow() {
  SetProgressSink(previous_);
  Close();
}

void ProgressWindow::Serve() {
  if (!qvtwin::IsGuiThread()) return;  // the GUI thread serves its own events
  last_served_ms_ = NowMs();
  CUIDialog::Pump();
}

void ProgressWindow::Open(const ProgressLayout& layout, const std::vector<std::string>& texts,
                          bool cancelAllowed, std::atomic<bool>* cancel) {
  Close();
  window_ = std::make_unique<Window>(layout, texts, cancelAllowed, cancel);
  window_->Create(layout.template_number);
  qvtwin::RunOnGuiThread([] {
    if (QWidget* host = HostWindow(); host != nullptr && host->isEnabled()) {
      host->setEnabled(false);
      disabledHost = host;
    }
    return std::intptr_t{0};
  });
  Serve();
}

void ProgressWindow::ShowCounter(int control, int value) {
  if (window_ == nullptr) return;
  qvtwin::RunOnGuiThread([&] {
    window_->SetText(control, std::to_string(value));
    return std::intptr_t{0};
  });
  if (NowMs() - last_served_ms_ >= kServeIntervalMs) Serve();
}

void ProgressWindow::ShowPercent(int percent) {
  if (window_ == nullptr) return;
  qvtwin::RunOnGuiThread([&] {
    window_->SetPercent(percent);
    return std::intptr_t{0};
  });
  Serve();  // at most 98 times a run
}

void ProgressWindow::Close() {
  if (window_ == nullptr || !qvtwin::HasGuiThread()) return;
  window_->DestroyWindow();
  window_.reset();
  qvtwin::RunOnGuiThread([] {
    if (disabledHost != nullptr) {
      disabledHost->setEnabled(true);
      disabledHost->activateWindow();
      disabledHost = nullptr;
    }
    return std::intptr_t{0};
  });
}

}  // namespace qvtserv
