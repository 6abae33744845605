// The key field editor and its window.
#include "Qvt/keys/key_field_editor.h"

#include <QPainter>

#include "Qvt/keys/key_filter.h"
#include "Qvtcom/base/callmeback.h"
#include "platform/window/gui_thread.h"

namespace {

constexpr int kCtlHelpId = 2205;

}  // namespace

void KeyFieldEditor::SetKey(int key) {
  SetCurrent(key, FirstKeyField(key));
  if (!CurrentKeyField().empty()) Host().FocusField(CurrentKeyField());
}

void KeyFieldEditor::StepToKey(int key) {
  if (key < 1 || key > Host().KeyCount()) {
    qvtwin::Beep();
    return;
  }
  MoveToKey(key);
}

int KeyFieldEditor::OnKeyCommand(int virtualKey, int command) {
  const bool has_control = Host().FocusControl() != nullptr;
  if (virtualKey == 0) {
    if (has_control) {
      TellFocusControl(kCtlTakeFocus);
      TellFocusControl(kCtlHelpId);
    }
    return 1;
  }
  if (!has_control) {
    if (command != 0) Host().PostKeyRequest(virtualKey, command);
    return 1;
  }
  TellFocusControl(kCtlCommand, command);
  switch (command) {
    case kCmdPreviousKey:
      StepToKey(CurrentKey() - 1);
      break;
    case kCmdNextKey:
      StepToKey(CurrentKey() + 1);
      break;
    case kCmdTakeKey:
      TakeField(virtualKey, command);
      break;
    default:
      Host().PostKeyRequest(virtualKey, command);
      break;
  }
  return 1;
}

void KeyFieldEditor::TakeField(int virtualKey, int command) {
  MaskKeyHost& host = Host();
  const std::string field = CurrentKeyField();
  // The first key of a mask with positions may be left empty: no acceptance question.
  const bool ask = !(CurrentKey() == 1 && host.PositionCount() > 0 && !host.FieldIsSet(field));
  if (ask && AskFocusControl(kCtlAccepts) == 0) {
    qvtwin::Beep();
    return;
  }
  if ((host.FieldFlags(field) & kFieldFlagKeyGoesOn) == 0) {
    host.PostKeyRequest(virtualKey, command);
    return;
  }
  const std::string following = host.NextFieldInLayout(field);
  if (following.empty() || (host.FieldFlags(following) & (kFieldFlagNoKey | kFieldFlagEndsKey)) != 0) {
    StepToKey(CurrentKey() + 1);
    return;
  }
  SetCurrent(CurrentKey(), following);
  HighlightKeys();
  host.FocusField(following);
}

KeyFieldEditorWindow::KeyFieldEditorWindow(MaskKeyHost& host, GroupPainter painter)
    : keys_(std::make_unique<ClientKeys>(*this, Id(), [this] { return GetPendingCount() > 0; }, nullptr)),
      editor_(std::make_unique<KeyFieldEditor>(host, keys_.get())),
      painter_(std::move(painter)) {}

KeyFieldEditorWindow::~KeyFieldEditorWindow() = default;

void KeyFieldEditorWindow::CreateAppWindow(const QString& title, const QRect& groupBounds, QSize cell) {
  setWindowTitle(title);
  setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
  const QRect bounds = groupBounds.normalized();
  resize(bounds.width() + cell.width() + cell.width() / 2, bounds.height() + cell.height() + cell.height() / 2);
}

std::intptr_t KeyFieldEditorWindow::OnMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  if (message == kMsgKeyCommand) return editor_->OnKeyCommand(static_cast<int>(wparam), static_cast<int>(lparam));
  return QVTClientWnd::OnMessage(message, wparam, lparam);
}

bool KeyFieldEditorWindow::StopWorker() {
  if (!QVTClientWnd::StopWorker()) return false;
  if (close_application_) close_application_();
  return true;
}

void KeyFieldEditorWindow::PaintContent(QPainter& painter, const QRect& update) {
  if (painter_) painter_(painter, update, update.contains(widget()->rect()));
}
