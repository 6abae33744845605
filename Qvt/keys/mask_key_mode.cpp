// The key mode and page keys of a mask window.
#include "Qvt/keys/mask_key_mode.h"

#include <algorithm>

#include "Qvt/app/field_codes.h"
#include "Qvt/keys/client_keys.h"
#include "Qvtappl/print/field_control.h"
#include "platform/window/gui_thread.h"

// Runs a mask window's key entry: it tracks the current key and its field, highlights the key
// fields and moves the focus among them through the host. StartKeyMode enters at a key,
// OnKeyModeCommand then steps or accepts, and LeaveKeyMode takes the highlights off. A true result
// from OnKeyModeCommand ends the command there; false leaves it to the caller. BuildFunctionKeys
// picks its list by key_mode_, so it has to run again after a mode change for the keys to follow.
MaskKeyMode::MaskKeyMode(MaskKeyHost& host, ClientKeys* keys) : host_(host), keys_(keys) {}

MaskKeyMode::~MaskKeyMode() = default;

void MaskKeyMode::StoreFocusControl(int command) {
  if (FieldControl* control = host_.FocusControl()) control->Store(command);
}

int MaskKeyMode::FocusPlCheck() {
  FieldControl* control = host_.FocusControl();
  // Without a focused control the answer is 0, which callers treat as accepted.
  return control != nullptr ? control->PlCheck() : 0;
}

std::string MaskKeyMode::FirstKeyField(int key) {
  if (key < 1 || key > host_.KeyCount()) return {};
  std::vector<std::string> fields = KeyFieldNames(host_.KeyDescription(key));
  return fields.empty() ? std::string() : fields.front();
}

void MaskKeyMode::HighlightKeys() {
  // Goes by the recorded names, not the current descriptions, so a field that no key names any
  // more loses its highlight too.
  for (const std::string& field : highlighted_) host_.SetFieldHighlight(field, false);
  highlighted_.clear();
  for (int key = 1; key <= host_.KeyCount(); ++key) {
    std::string description = host_.KeyDescription(key);
    if (!KeyIsHighlighted(description)) continue;
    for (const std::string& field : KeyFieldNames(description)) {
      host_.SetFieldHighlight(field, true);
      highlighted_.push_back(field);
      host_.EnableControls(field);
    }
  }
}

void MaskKeyMode::MoveToKey(int key) {
  SetCurrent(key, FirstKeyField(key));
  HighlightKeys();
  if (!key_field_.empty()) host_.FocusField(key_field_);
}

void MaskKeyMode::StartKeyMode(int key) {
  key_mode_ = true;
  SetCurrent(key, std::string());
  host_.EnableControls(std::string());
  if (key < 1) {
    host_.FocusWindow();
  } else {
    MoveToKey(key);
  }
  host_.KickIdle();
}

void MaskKeyMode::FocusKeyField() {
  if (!key_field_.empty()) host_.FocusField(key_field_);
}

void MaskKeyMode::LeaveKeyMode() {
  key_mode_ = false;
  for (const std::string& field : highlighted_) host_.SetFieldHighlight(field, false);
  highlighted_.clear();
}

bool MaskKeyMode::OnKeyModeCommand(int command) {
  if (host_.ShownPage() != 1 || current_key_ < 1) return false;
  StoreFocusControl(command);
  switch (command) {
    case shellcmd::kBackTab:
      if (current_key_ <= 1) {
        qvtwin::Beep();
      } else {
        MoveToKey(current_key_ - 1);
      }
      return true;
    case shellcmd::kTab:
      if (current_key_ >= host_.KeyCount()) {
        qvtwin::Beep();
      } else {
        MoveToKey(current_key_ + 1);
      }
      return true;
    case shellcmd::kEnter: {
      HighlightKeys();
      if (FieldControl* control = host_.FocusControl()) control->SaveValue();
      const std::string first_field = FirstKeyField(1);
      const bool first_key_filled = !first_field.empty() && host_.FieldIsSet(first_field);
      // A failed check stops the key only while the first field of key 1 is empty; once that is
      // set, the key goes on.
      if (FocusPlCheck() != 0 && !first_key_filled) {
        qvtwin::Beep();
        return true;
      }
      if (!highlighted_.empty()) {
        auto at = std::find(highlighted_.begin(), highlighted_.end(), key_field_);
        // Wraps around: with A, B and C highlighted, B leads to C, while C or a field not in the
        // list leads to A.
        auto next = at == highlighted_.end() || at + 1 == highlighted_.end() ? highlighted_.begin() : at + 1;
        key_field_ = *next;
        host_.FocusField(key_field_);
      }
      // An accepted key goes on to the application, which reads by it.
      return false;
    }
    default:
      return false;
  }
}

void MaskKeyMode::BuildFunctionKeys(int page) {
  // Must come before SetFKeys: it also unbinds the old definitions in the global table, which
  // SetFKeys copies.
  list_.Clear();
  if (key_mode_) {
    host_.BuildKeyEditorKeys(page, list_);
  } else {
    const int kind = host_.Kind();
    if (kind == 1 || kind == 3) {
      host_.BuildPageKeys(page, list_);
      if (host_.MayWriteTable()) list_.Add(GetFKeyDef(136));   // "SPEIC"
      if (host_.IsExtendedFile() && !host_.HasPositionsOpen()) list_.Add(GetFKeyDef(144));  // " POS."
      list_.Add(GetFKeyDef(172)).Add(GetFKeyDef(162));         // "RECHN", "DRUCK"
    } else if (kind == 2) {
      // Added ahead of the page keys, so it wins a slot or button they share, as SetFKeys favours
      // the definition added first.
      list_.Add(GetFKeyDef(163));                               // "   OK"
      host_.BuildPageKeys(page, list_);
      list_.Add(GetFKeyDef(144)).Add(GetFKeyDef(158)).Add(GetFKeyDef(162)).Add(GetFKeyDef(167));
    }
    if (kind == 3) list_.Add(GetFKeyDef(179));                  // "DRUCK" on Shift+F9
  }
  if (keys_ != nullptr) keys_->SetFKeys(list_);
}
