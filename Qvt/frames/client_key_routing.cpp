/*
 * Offers a window's keys to a filter and passes unserved key commands to the owner window. The
 * filter comes from Install or SetKeyFilter, whichever ran last.
 */
#include "Qvt/frames/client_key_routing.h"

#include "platform/window/keys.h"

ClientKeyRouting::ClientKeyRouting(QVTClientWnd& window) : window_(window) {}

ClientKeyRouting::~ClientKeyRouting() = default;

WindowKeys* ClientKeyRouting::Install() {
  keys_ = MakeWindowKeys(window_);
  if (keys_ != nullptr) filter_ = keys_->Filter();
  return keys_.get();
}

void ClientKeyRouting::Drop() {
  // Compared before the reset, while the keys still exist; a filter set from elsewhere stays in
  // place.
  if (keys_ != nullptr && filter_ == keys_->Filter()) filter_ = nullptr;
  keys_.reset();
}

bool ClientKeyRouting::PreTranslateKey(int virtualKey, bool alt) {
  if (virtualKey == qvtwin::kVkShift || virtualKey == qvtwin::kVkControl) return false;
  // Alt+F10 comes as a system key and counts as F10; other Alt keys keep their Alt.
  if (alt && virtualKey == qvtwin::kVkF1 + 9) alt = false;
  return filter_ != nullptr && filter_->FilterKey(window_, virtualKey, alt);
}

std::intptr_t ClientKeyRouting::PassToOwner(int virtualKey, int command) const {
  // Without an owner nothing is sent, and 0 is the answer.
  if (owner_ == 0) return 0;
  return qvtwin::SendMessage(owner_, kMsgKeyCommand, static_cast<std::uintptr_t>(virtualKey), command);
}
