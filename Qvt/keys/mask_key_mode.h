// MaskKeyMode: the key mode of a mask window (the user picks the record's key field by
// field: F10 and F4 step through the keys, F2 takes a field's value) and its function
// keys per application kind and mode. The mask window's keys own one, with its ClientKeys;
// the window hands it the key commands of key mode (OnKeyModeCommand) and turns its pages
// itself (QVTAppWindow::NextPage, PreviousPage, GotoPageOf).
//
// Threads: GUI thread.
#pragma once

#include <string>
#include <vector>

#include "Qvt/keys/export.h"
#include "Qvt/keys/fkey_list.h"
#include "Qvt/keys/mask_key_host.h"

class ClientKeys;

class QVT_KEYS_API MaskKeyMode {
 public:
  // keys: the window's keys (may be null: no function keys are shown).
  MaskKeyMode(MaskKeyHost& host, ClientKeys* keys);
  virtual ~MaskKeyMode();

  bool InKeyMode() const { return key_mode_; }
  int CurrentKey() const { return current_key_; }
  const std::string& CurrentKeyField() const { return key_field_; }
  const std::vector<std::string>& Highlighted() const { return highlighted_; }
  FKeyList& FunctionKeys() { return list_; }

  // Enters key mode on the key (below 1: the window only takes the focus).
  void StartKeyMode(int key);
  // The key fields lose their highlight.
  void LeaveKeyMode();
  // The application focuses the current key field (none: nothing happens).
  void FocusKeyField();
  // A key command of key mode on page 1; true when the command was taken. F2 (Enter) is
  // taken only when the focus control refuses its value: an accepted value goes on to the
  // application as any other command does.
  bool OnKeyModeCommand(int command);
  // Fills the list for the page (by mode and application kind) and shows it.
  void BuildFunctionKeys(int page);

 protected:
  MaskKeyHost& Host() { return host_; }
  // The first field of the key; empty when the key has none.
  std::string FirstKeyField(int key);
  // Highlights every key's fields afresh (the previous highlights go).
  void HighlightKeys();
  // Makes the key current, highlights the keys and focuses the key's first field.
  void MoveToKey(int key);
  // The focus control stores its text before command runs; nothing without one.
  void StoreFocusControl(int command);
  // The focus control's plausibility check (0 passes, and without a focus control).
  int FocusPlCheck();
  void SetCurrent(int key, std::string field) {
    current_key_ = key;
    key_field_ = std::move(field);
  }

 private:
  MaskKeyHost& host_;
  ClientKeys* keys_;
  FKeyList list_;
  bool key_mode_ = false;
  int current_key_ = 0;
  std::string key_field_;
  std::vector<std::string> highlighted_;
};
