/*
 * Waits for the counter lock by trying it again on a timer in a modal dialog. The constructor
 * hands the object to the main task runner, whose call of RunOnGuiThread runs the dialog; the
 * dialog writes its outcome through a reference into success_, which the caller reads once the
 * constructor is done.
 */
#include "Qvt/dialogs/bn_loop_lock.h"

#include <QLabel>
#include <QVBoxLayout>
#include <string>

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/program/main_window.h"
#include "Qvtappl/ui/callback_frame.h"
#include "platform/window/dialog.h"
#include "platform/window/ids.h"

namespace {

class BNLoopLockDialog final : public qvtwin::Dialog {
 public:
  BNLoopLockDialog(QVTBaseApp& app, int& success, QWidget* parent)
      : qvtwin::Dialog(BNLoopLock::kTemplate, parent), app_(app), success_(success) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Funktion momentan belegt - Bitte warten"), this));
    auto* owner = new QLabel(this);
    qvtwin::SetControlId(owner, BNLoopLock::kOwnerLine);
    layout->addWidget(owner);
    layout->addWidget(MakeButton(BNLoopLock::kAbortButton, QStringLiteral("Abbruch"), true), 0,
                      Qt::AlignHCenter);
  }
  ~BNLoopLockDialog() override { KillTimer(1); }

 protected:
  void OnInitDialog() override { SetTimer(1, BNLoopLock::kRetryMilliseconds); }
  // Left empty so that Enter cannot end the wait without the lock.
  void OnOK() override {}
  void OnCancel() override { Close(qvtwin::kIdCancel); }
  void OnCommand(int id) override {
    if (id == BNLoopLock::kAbortButton) Close(qvtwin::kIdCancel);
  }
  void OnTimer(int) override {
    // An answer of 0 means the lock is now held. The first try comes one interval after the dialog
    // opens.
    if (app_.Parameters().bn_lock() == 0) {
      success_ = 1;
      Close(qvtwin::kIdOk);
      return;
    }
    const SString owner = app_.Parameters().bn_QueryLockOwner();
    if (!owner.View().empty()) SetItemText(BNLoopLock::kOwnerLine, "durch " + std::string(owner.View()));
  }

 private:
  void Close(int result) {
    // Stopped first, so that no further tick can take the lock after the dialog has ended.
    KillTimer(1);
    EndDialog(result);
  }

  QVTBaseApp& app_;
  int& success_;
};

}  // namespace

BNLoopLock::BNLoopLock(QVTBaseApp& app) : app_(app) {
  GuiTaskRunner* main = MainTaskRunner();
  if (main == nullptr) {
    success_ = app_.Parameters().bn_lock() == 0 ? 1 : 0;
    return;
  }
  main->RunModal(*this);
}

int BNLoopLock::RunOnGuiThread() {
  qvtwin::MessageTarget* main = MainWindowTarget();
  BNLoopLockDialog dialog(app_, success_, main != nullptr ? main->Widget() : nullptr);
  dialog.DoModal();
  return 0;
}
