// A mask window and its application as the key mode and the key field editor see them:
// the keys, their fields and the fields' flags and values come from the main mask of the
// running application, which also focuses the key fields, switches their controls and
// builds the function keys of key entry; a window without one answers as a mask without
// keys.
//
// Threads: GUI thread.
#pragma once

#include <string>
#include <vector>

#include "Qvt/keys/export.h"
#include "Qvt/keys/mask_key_host.h"

class DField;
class QVTApp;
class QVTAppWindow;
class QVTMask;
class WindowApp;

class QVT_KEYS_API AppWindowKeyHost : public MaskKeyHost {
 public:
  explicit AppWindowKeyHost(QVTAppWindow& window) : window_(window) {}

  FieldControl* FocusControl() override;
  void FocusWindow() override;
  void FocusField(const std::string& field) override;
  int KeyCount() override;
  std::string KeyDescription(int key) override;
  void SetFieldHighlight(const std::string& field, bool on) override;
  // All controls locked (no field), or the field's editable as the user's rights allow.
  void EnableControls(const std::string& field) override;
  int FieldFlags(const std::string& field) override;
  std::string NextFieldInLayout(const std::string& field) override;
  bool FieldIsSet(const std::string& field) override;
  int PositionCount() override { return 0; }

  int ShownPage() override;

  int Kind() override;
  bool MayWriteTable() override;
  bool IsExtendedFile() override { return false; }
  bool HasPositionsOpen() override { return false; }
  void BuildPageKeys(int /*page*/, FKeyList& /*list*/) override {}
  // The record maintenance's keys of key entry for the page.
  void BuildKeyEditorKeys(int page, FKeyList& list) override;

  void PostKeyRequest(int virtualKey, int command) override;
  void KickIdle() override;

 protected:
  QVTAppWindow& Window() const { return window_; }
  WindowApp* App() const;
  QVTApp* Running() const;
  QVTMask* MainMask() const;
  DField* Field(const std::string& field) const;

 private:
  std::vector<std::string> Keys() const;

  QVTAppWindow& window_;
};
