// The progress window: one dialog per operation, built from the operation's layout.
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

class ProgressWindow::Window final : public qvtwin::Dialog {
 public:
  Window(const ProgressLayout& layout, const std::vector<std::string>& texts, bool cancelAllowed,
         std::atomic<bool>* cancel)
      : qvtwin::Dialog(layout.template_number, nullptr), cancel_(cancel) {
    setWindowTitle(QString::fromUtf8(layout.caption));
    auto* fields = new QGridLayout;
    int row = 0;
    for (std::size_t i = 0; i < layout.texts.size(); ++i, ++row) {
      fields->addWidget(new QLabel(QString::fromUtf8(layout.texts[i].label)), row, 0);
      fields->addWidget(ProgressFieldLabel(layout.texts[i].control, false), row, 1);
    }
    for (const ProgressField& counter : layout.counters) {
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
    auto* layoutAll = new QVBoxLayout(this);
    layoutAll->addLayout(fields);
    layoutAll->addWidget(group);
    MakeButton(qvtwin::kIdCancel, "Abbruch")->setEnabled(cancelAllowed && cancel != nullptr);
    layoutAll->addWidget(Item(qvtwin::kIdCancel), 0, Qt::AlignHCenter);
    for (std::size_t i = 0; i < layout.texts.size() && i < texts.size(); ++i)
      SetItemText(layout.texts[i].control, texts[i]);
  }

  void SetPercent(int percent) { bar_->setValue(percent); }

 protected:
  // "Abbruch", Escape and closing the window ask the operation to stop; the window
  // stays until the operation has ended.
  void OnOK() override {}
  void OnCancel() override {
    if (cancel_ != nullptr && Item(qvtwin::kIdCancel)->isEnabled()) cancel_->store(true);
  }
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    OnCancel();
  }

 private:
  std::atomic<bool>* cancel_;
  QProgressBar* bar_ = nullptr;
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
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void ProgressWindow::Open(const ProgressLayout& layout, const std::vector<std::string>& texts,
                          bool cancelAllowed, std::atomic<bool>* cancel) {
  qvtwin::RunOnGuiThread([&] {
    delete window_;
    window_ = new Window(layout, texts, cancelAllowed, cancel);
    if (QWidget* host = HostWindow(); host != nullptr && host->isEnabled()) {
      host->setEnabled(false);
      disabledHost = host;
    }
    window_->ShowModeless();
    return std::intptr_t{0};
  });
  Serve();
}

void ProgressWindow::ShowCounter(int control, int value) {
  qvtwin::RunOnGuiThread([&] {
    if (window_ != nullptr) window_->SetItemText(control, std::to_string(value));
    return std::intptr_t{0};
  });
  if (NowMs() - last_served_ms_ >= kServeIntervalMs) Serve();
}

void ProgressWindow::ShowPercent(int percent) {
  qvtwin::RunOnGuiThread([&] {
    if (window_ != nullptr) window_->SetPercent(percent);
    return std::intptr_t{0};
  });
  Serve();  // at most 98 times a run
}

void ProgressWindow::Close() {
  if (!qvtwin::HasGuiThread()) return;
  qvtwin::RunOnGuiThread([&] {
    if (window_ == nullptr) return std::intptr_t{0};
    delete window_;
    window_ = nullptr;
    if (disabledHost != nullptr) {
      disabledHost->setEnabled(true);
      disabledHost->activateWindow();
      disabledHost = nullptr;
    }
    return std::intptr_t{0};
  });
}

}  // namespace qvtserv
