// The two lock waits. The dialogs are small windows over the wait objects; the waits run
// a nested event loop of the GUI thread (WaitOnGuiThread) until they end, in place of a
// loop that pumps messages and sleeps.
#include "Qvtappl/ui/lock_wait.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <chrono>
#include <thread>

#include "Qvtappl/program/main_window.h"
#include "Qvtappl/ui/callback_frame.h"
#include "Qvtappl/ui/fatal_exit.h"
#include "Qvtdb/records/lfile.h"
#include "Qvtdb/tables/qvtfile.h"
#include "platform/window/dialog.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"

namespace {

// Keeps trying for a record lock and shows who holds it. A LockTarget makes a single attempt;
// CLockWait or CLoopLock owns the target, and a dialog timer calls the wait's Retry at this
// interval. RunOnGuiThread meanwhile sits in WaitOnGuiThread, whose condition reads the flags that
// Retry and the abort handlers set on the same thread. CLockWait ends the process on an abort or a
// failed attempt, while CLoopLock returns its last result and needs SetLockInfo before it runs.
constexpr int kLockRetryMs = 120;


// Only borrows the file and the owner, which must outlive it. A lock it has taken stays in place
// when the object is destroyed, since nothing here releases it.
class RecordFileLock : public LockTarget {
 public:
  RecordFileLock(LFile* file, std::int64_t position, const LockOwner* owner)
      : file_(file), position_(position), owner_(owner) {}
  int TryLock() override { return file_->Handle().FLock(position_, owner_); }
  std::string Holder() override {
    return std::string(file_->Handle().QueryLockOwner(position_).View());
  }
  std::string Name() const override { return std::string(file_->GetName().View()); }

 private:
  LFile* file_;
  std::int64_t position_;
  const LockOwner* owner_;
};

// A negative position leaves the choice of record to the table at each call, for the attempt and
// the holder alike, so moving the table during the wait would change the record that is tried.
class TableRecordLock : public LockTarget {
 public:
  TableRecordLock(QVTFile* table, std::int64_t position) : table_(table), position_(position) {}
  int TryLock() override {
    return position_ < 0 ? table_->Locks().LockCurrent() : table_->Locks().Lock(position_);
  }
  std::string Holder() override {
    const SString owner =
        position_ < 0 ? table_->Locks().QueryLockOwnerCurrent() : table_->Locks().QueryLockOwner(position_);
    return std::string(owner.View());
  }
  // A table wait shows the table's descriptive name, or its short name without one.
  std::string Name() const override {
    std::string full = table_->Definition().GetFullName();
    return full.empty() ? std::string(table_->Definition().GetShortName().View()) : full;
  }

 private:
  QVTFile* table_;
  std::int64_t position_;
};

// The invisible button 1008 "&g" (9 x 11 dialog units) that draws nothing: clicking it or
// its mnemonic Alt+G is the hidden abort.
class LockHiddenButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent*) override {}
};

// Dialog 610 "51/2 Service Meldung".
class LockWaitDialog : public qvtwin::Dialog {
 public:
  explicit LockWaitDialog(CLockWait& wait) : qvtwin::Dialog(610, nullptr), wait_(wait) {
    setWindowTitle("51/2 Service Meldung");
    auto* layout = new QVBoxLayout(this);
    auto add_text = [&](const char* text, int id) {
      auto* label = new QLabel(QString::fromUtf8(text), this);
      label->setAlignment(Qt::AlignHCenter);
      if (id != 0) qvtwin::SetControlId(label, id);
      layout->addWidget(label);
    };
    add_text("Die Datei", 0);
    add_text("", 1007);
    add_text("ist zur Zeit gesperrt. Bitte Warten.", 0);
    add_text("", 1012);
    auto* hidden = new LockHiddenButton("&g", this);
    qvtwin::SetControlId(hidden, 1008);
    // An auto-default button in a Qt dialog is pressed by Enter, which here would abort the
    // program.
    hidden->setAutoDefault(false);
    hidden->setFlat(true);
    hidden->setFixedSize(14, 18);
    connect(hidden, &QPushButton::clicked, this, [this] { OnCommand(1008); });
    layout->addWidget(hidden, 0, Qt::AlignRight);
  }
  ~LockWaitDialog() override { KillTimer(1); }

 protected:
  void OnInitDialog() override {
    SetItemText(1007, wait_.Target().Name());
    // No attempt is made here; the first one comes with the first tick, 120 ms later.
    SetTimer(1, kLockRetryMs);
  }
  void OnOK() override {}      // Enter does nothing
  void OnCancel() override {}  // nor does Escape
  void OnCommand(int id) override {
    if (id == 1008) wait_.Abort();
  }
  bool OnKeyPress(QKeyEvent* event) override {
    if (event->key() == Qt::Key_G && (event->modifiers() & Qt::ControlModifier)) {
      wait_.Abort();  // Ctrl+G, the character 7
      return true;
    }
    return false;
  }
  void OnTimer(int) override {
    // The dialog does not close itself: once Retry has set done_, the loop in RunOnGuiThread ends
    // and the dialog is destroyed there.
    wait_.Retry();
    SetItemText(1012, wait_.HolderText());
  }

 private:
  CLockWait& wait_;
};

// Dialog 603 "Datensatzsperre".
class LoopLockDialog : public qvtwin::Dialog {
 public:
  explicit LoopLockDialog(CLoopLock& wait, QWidget* parent)
      : qvtwin::Dialog(603, parent), wait_(wait) {
    setWindowTitle("Datensatzsperre");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Netzwerk : Satz ist gesperrt", this));
    for (int id : {1001, 1012}) {
      auto* label = new QLabel(this);
      qvtwin::SetControlId(label, id);
      layout->addWidget(label);
    }
    layout->addWidget(MakeButton(1000, "Abbruch", true), 0, Qt::AlignHCenter);
  }
  ~LoopLockDialog() override { KillTimer(1); }

 protected:
  void OnInitDialog() override {
    SetItemText(1001, wait_.Message());
    // When giving up is not allowed, the button is disabled, and as Enter and Escape are ignored
    // too, the user can only wait.
    EnableItem(1000, wait_.AbortAllowed());
    SetTimer(1, kLockRetryMs);
  }
  void OnOK() override {}
  void OnCancel() override {}  // Escape is ignored
  void OnCommand(int id) override {
    if (id != 1000) return;
    wait_.GiveUp();
    // The timer stops at once, so no later tick can take the lock after the user has given up.
    KillTimer(1);
    EndDialog(qvtwin::kIdCancel);
  }
  void OnTimer(int) override {
    // A result other than 0, an error included, leaves the dialog open and the timer running.
    if (wait_.Retry() == 0) {
      KillTimer(1);
      EndDialog(qvtwin::kIdOk);
      return;
    }
    SetItemText(1012, wait_.HolderText());
  }

 private:
  CLoopLock& wait_;
};

QWidget* LockMainWidget() {
  qvtwin::MessageTarget* main = MainWindowTarget();
  return main == nullptr ? nullptr : main->Widget();
}

int LockWaitFor(std::unique_ptr<LockTarget> target) {
  // The wait lives on this stack frame and owns the target, so the runner must be done with it
  // when RunUncounted returns.
  CLockWait wait(std::move(target));
  GuiTaskRunner* main = MainTaskRunner();
  if (main == nullptr) return wait.WaitWithoutWindow();
  return main->RunUncounted(wait);
}

}  // namespace

LockTarget::~LockTarget() = default;

std::unique_ptr<LockTarget> RecordLockTarget(LFile* file, std::int64_t position,
                                             const LockOwner* owner) {
  return std::make_unique<RecordFileLock>(file, position, owner);
}

std::unique_ptr<LockTarget> TableLockTarget(QVTFile* table, std::int64_t position) {
  return std::make_unique<TableRecordLock>(table, position);
}

int LockWait(LFile* file, std::int64_t position, const LockOwner* owner) {
  return LockWaitFor(RecordLockTarget(file, position, owner));
}

int DBLockWait(QVTFile* table, std::int64_t position) {
  return LockWaitFor(TableLockTarget(table, position));
}

CLockWait::CLockWait(std::unique_ptr<LockTarget> target) : target_(std::move(target)) {}

CLockWait::~CLockWait() = default;

void CLockWait::Retry() {
  // A tick can still arrive after the wait is decided; without this check it would lock a second
  // time, or take the lock after an abort.
  if (abort_ || done_) return;
  int result = target_->TryLock();
  if (result == 0) {
    done_ = true;
  } else if (result == 1) {
    std::string holder = target_->Holder();
    if (!holder.empty()) holder_text_ = "durch " + holder;
  } else {
    ErrorExit(("Fehler bei Lockwait: " + std::to_string(result)).c_str());
  }
}

int CLockWait::RunOnGuiThread() {
  {
    // The inner block destroys the dialog, and with it the timer, before ErrorExit or the return.
    LockWaitDialog dialog(*this);
    dialog.ShowModeless();
    // The main window can be destroyed while the nested loop serves events; the QPointer then
    // turns null and the second setEnabled is skipped.
    QPointer<QWidget> main = LockMainWidget();
    if (main) main->setEnabled(false);
    qvtwin::WaitOnGuiThread([this] { return abort_ || done_; });
    if (main) main->setEnabled(true);
  }
  if (abort_) ErrorExit("Lockwait aborted!");
  return 0;
}

int CLockWait::WaitWithoutWindow() {
  for (;;) {
    // The first attempt is made at once, so a free record costs no delay.
    Retry();
    if (done_) return 0;
    // The GUI thread keeps serving its events between the attempts.
    if (qvtwin::IsGuiThread()) {
      // The condition stays false, so the call lasts the full 120 ms and acts as a sleep that
      // still handles events.
      qvtwin::WaitOnGuiThread([] { return false; }, std::chrono::milliseconds(kLockRetryMs));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(kLockRetryMs));
    }
  }
}

CLoopLock::CLoopLock(qvtwin::MessageTarget* parent) : parent_(parent) {}

CLoopLock::~CLoopLock() = default;

int CLoopLock::SetLockInfo(const std::string& message, int abort_allowed, QVTFile* table) {
  return SetLockInfo(message, abort_allowed, TableLockTarget(table, -1));
}

// The object owns the target from here on and destroys an earlier one. A null target makes
// RunOnGuiThread answer 0 at once.
int CLoopLock::SetLockInfo(const std::string& message, int abort_allowed,
                           std::unique_ptr<LockTarget> target) {
  message_ = message;
  abort_allowed_ = abort_allowed;
  target_ = std::move(target);
  return 1;
}

int CLoopLock::Retry() {
  // The result is kept because the loop condition and the final answer of RunOnGuiThread both read
  // it.
  last_result_ = target_->TryLock();
  if (last_result_ != 0) {
    std::string holder = target_->Holder();
    if (!holder.empty()) holder_text_ = "durch " + holder;
  }
  return last_result_;
}

int CLoopLock::RunOnGuiThread() {
  if (!target_) return 0;
  QWidget* parent = parent_ != nullptr ? parent_->Widget() : nullptr;
  LoopLockDialog dialog(*this, parent != nullptr ? parent : LockMainWidget());
  dialog.ShowModeless();
  // The loop ends when the lock is held, the user gives up, or the dialog is hidden in some other
  // way. In a new object last_result_ starts at 1, so giving up before the first tick answers 1
  // and not 0.
  qvtwin::WaitOnGuiThread([this, &dialog] { return last_result_ == 0 || abort_ || !dialog.isVisible(); });
  return last_result_;
}
