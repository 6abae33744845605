// A client window's keys.
#include "Qvt/keys/client_keys.h"

#include <QWidget>

#include "Qvt/keys/fkey_bar.h"

// Ties one window's key table to its widget: construction attaches this object for the key filter
// to find and destruction detaches it, so the widget must outlive it. SetFKeys rebuilds the table
// and the bar from a list, and key commands leave as messages to the target.
ClientKeys::ClientKeys(QWidget& window, qvtwin::WindowId target, std::function<bool()> busy, FKeyBar* bar)
    : window_(window), target_(target), busy_(std::move(busy)), bar_(bar), keys_(GlobalKeyTable()) {
  AttachKeyHost(window_, this);
  if (bar_ != nullptr) ConnectFunctionKeyBar(*bar_);
}

ClientKeys::~ClientKeys() { AttachKeyHost(window_, nullptr); }

void ClientKeys::SendKeyCommand(int virtualKey, int command) {
  qvtwin::SendMessage(target_, kMsgKeyCommand, static_cast<std::uintptr_t>(virtualKey), command);
}

void ClientKeys::SetFKeys(const FKeyList& list) {
  if (bar_ != nullptr) bar_->Reset();
  keys_ = GlobalKeyTable();
  for (FKeyDef* def : list.Items()) {
    // Slot 0 is never bound. A definition with slot 25 and button 0 gets its key but no button.
    if (def->keySlot > 0 && def->keySlot < kKeySlotCount) keys_[static_cast<std::size_t>(def->keySlot)] = def;
    if (bar_ == nullptr || def->button < 1 || def->button > kButtonCount) continue;
    CFKeyButton& button = *bar_->Button(def->button);
    ToggleMark mark = ToggleMark::kNone;
    if (def->toggle != 0) mark = def->toggleState.load() != 0 ? ToggleMark::kOn : ToggleMark::kOff;
    button.SetMark(mark);
    button.SetLabel(def->Label());
    button.setEnabled(true);
    button.update();
  }
}
