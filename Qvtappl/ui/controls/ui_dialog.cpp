// CUIDialog: every window operation runs on the GUI thread through RunOnGuiThread, which
// waits for it; the GUI thread itself runs it at once. A modeless window that the user
// ends is hidden and deleted once its own handler has returned (deleteLater).
#include "Qvtappl/ui/controls/ui_dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"

class CUIDialog::UIWindow : public qvtwin::Dialog {
 public:
  UIWindow(CUIDialog& owner, int template_id, QWidget* parent)
      : qvtwin::Dialog(template_id, parent), owner_(owner) {}

 protected:
  void OnInitDialog() override {
    owner_.OnInitDialog(*this);
    // Controls made while the window is being shown are shown with it, unless the
    // derived class hid them.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide)) child->show();
  }
  void OnOK() override { owner_.OnOK(); }
  void OnCancel() override { owner_.OnCancel(); }
  void OnCommand(int id) override { owner_.OnCommand(id); }
  void closeEvent(QCloseEvent* event) override {
    event->ignore();  // OnClose decides how the window goes
    owner_.OnClose();
  }

 private:
  CUIDialog& owner_;
};

CUIDialog::CUIDialog(int template_id, QWidget* parent) : template_id_(template_id), parent_(parent) {}

CUIDialog::~CUIDialog() {
  if (!shown_.load() && !qvtwin::IsGuiThread()) return;
  try {
    qvtwin::RunOnGuiThread([this] {
      delete window_.data();
      return std::intptr_t{0};
    });
  } catch (const std::exception&) {
    // The GUI thread has ended, and its windows with it.
  }
}

CUIDialog::UIWindow* CUIDialog::MakeWindow(bool modal) {
  delete window_.data();
  modal_ = modal;
  auto* window = new UIWindow(*this, template_id_, parent_);
  window_ = window;
  return window;
}

int CUIDialog::Create(int template_id, QWidget* parent) {
  template_id_ = template_id;
  parent_ = parent;
  return static_cast<int>(qvtwin::RunOnGuiThread([this] {
    UIWindow* window = MakeWindow(false);
    window->ShowModeless();
    shown_ = true;
    return std::intptr_t{1};
  }));
}

int CUIDialog::DoModal() {
  return static_cast<int>(qvtwin::RunOnGuiThread([this] {
    UIWindow* window = MakeWindow(true);
    shown_ = true;
    const int result = qvtwin::RunModal(*window);
    shown_ = false;
    delete window;
    return std::intptr_t{result};
  }));
}

void CUIDialog::TakeDown() {
  shown_ = false;
  if (window_ == nullptr) return;
  window_->hide();
  window_->deleteLater();
  window_ = nullptr;
}

int CUIDialog::DestroyWindow() {
  if (!shown_.load()) return 1;
  qvtwin::RunOnGuiThread([this] {
    TakeDown();
    if (parent_ != nullptr) {
      parent_->activateWindow();
      parent_->setFocus();
    }
    return std::intptr_t{0};
  });
  return 1;
}

int CUIDialog::Pump() {
  if (!qvtwin::IsGuiThread()) return 1;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return QCoreApplication::closingDown() ? 0 : 1;
}

void CUIDialog::EndDialog(int result) {
  if (window_ == nullptr) return;
  if (modal_) {
    window_->EndDialog(result);
  } else {
    TakeDown();
  }
}

void CUIDialog::OnOK() { EndDialog(qvtwin::kIdOk); }

void CUIDialog::OnCancel() { EndDialog(qvtwin::kIdCancel); }

void CUIDialog::OnClose() { EndDialog(qvtwin::kIdCancel); }
