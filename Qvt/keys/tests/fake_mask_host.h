// A mask and application for the key-mode tests: keys over named fields with flags, pages,
// a focus control that records what it is told, and a record of what the window asked.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Qvt/app/field_codes.h"
#include "Qvt/keys/command_table.h"
#include "Qvt/keys/fkey_list.h"
#include "Qvt/keys/mask_key_host.h"
#include "Qvtappl/print/field_control.h"

namespace keystest {

// Records the commands its text is stored before; its plausibility check passes as told.
class RecordingControl : public FieldControl {
 public:
  DBFieldBase* Store(int command) override {
    commands.push_back(command);
    return nullptr;
  }
  int PlCheck() override { return accepts != 0 ? 0 : -1; }
  void Detach() override {}
  std::vector<int> commands;
  int accepts = 1;  // whether the value passes
};

class FakeMaskHost : public MaskKeyHost {
 public:
  FieldControl* FocusControl() override { return hasControl ? &control : nullptr; }
  void FocusWindow() override { ++windowFocused; }
  void FocusField(const std::string& field) override { focused.push_back(field); }
  int KeyCount() override { return static_cast<int>(keys.size()); }
  std::string KeyDescription(int key) override { return keys.at(static_cast<std::size_t>(key - 1)); }
  void SetFieldHighlight(const std::string& field, bool on) override {
    if (on) highlighted[field] = true;
    else highlighted.erase(field);
  }
  void EnableControls(const std::string& field) override { enabled.push_back(field); }
  int FieldFlags(const std::string& field) override { return flags.count(field) ? flags[field] : 0; }
  std::string NextFieldInLayout(const std::string& field) override {
    for (std::size_t i = 0; i + 1 < layout.size(); ++i) {
      if (layout[i] == field) return layout[i + 1];
    }
    return {};
  }
  bool FieldIsSet(const std::string& field) override { return set.count(field) > 0; }
  int PositionCount() override { return positions; }
  int ShownPage() override { return page; }
  int Kind() override { return kind; }
  bool MayWriteTable() override { return mayWrite; }
  bool IsExtendedFile() override { return extended; }
  bool HasPositionsOpen() override { return false; }
  void BuildPageKeys(int shown, FKeyList& list) override {
    if (shown < pages) list.Add(GetFKeyDef(165));  // " -->>"
    if (shown > 1) list.Add(GetFKeyDef(164));      // " <<--"
  }
  void BuildKeyEditorKeys(int, FKeyList& list) override { list.Add(GetFKeyDef(163)); }
  void PostKeyRequest(int virtualKey, int command) override { requests.push_back({virtualKey, command}); }
  void KickIdle() override { ++kicks; }

  RecordingControl control;
  bool hasControl = true;
  std::vector<std::string> keys;     // key description lines
  std::vector<std::string> layout;   // the record layout's field order
  std::map<std::string, int> flags;
  std::map<std::string, bool> set;
  std::map<std::string, bool> highlighted;
  std::vector<std::string> focused;
  std::vector<std::string> enabled;
  std::vector<std::pair<int, int>> requests;
  int positions = 0;
  int page = 1;
  int pages = 1;
  int kind = 1;
  bool mayWrite = true;
  bool extended = false;
  int windowFocused = 0;
  int kicks = 0;
};

}  // namespace keystest
