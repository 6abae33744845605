// The designer's script list dialogs: "Makro ausführen" (226) lists the entries of
// "MorvMac.txt", shows and lets the user change the chosen entry's command line, and adds,
// deletes and edits entries (each change written to the file); "Makrobeschreibung" (227)
// edits one entry. Qt header; GUI thread only.
#pragma once

#include <string>
#include <vector>

#include "Morv/ui/script/script_list.h"
#include "platform/window/dialog.h"

class QListWidget;

namespace morvui {

inline constexpr int kDlgRunScript = 226;
inline constexpr int kDlgScriptEntry = 227;
inline constexpr int kIdScriptList = 1226;
inline constexpr int kIdCommandLine = 1227;
inline constexpr int kIdAddEntry = 1122;
inline constexpr int kIdDeleteEntry = 1051;
inline constexpr int kIdEditEntry = 1233;
inline constexpr int kIdDescription = 1230;
inline constexpr int kIdProgramName = 1231;
inline constexpr int kIdFunction = 1232;

class CChangeMacDlg : public qvtwin::Dialog {
 public:
  CChangeMacDlg(const morvscript::ScriptListEntry& entry, QWidget* parent);
  const morvscript::ScriptListEntry& Entry() const { return entry_; }

 protected:
  void OnOK() override;

 private:
  morvscript::ScriptListEntry entry_;
};

class CExecMacDlg : public qvtwin::Dialog {
 public:
  // `listPath`: the script list file.
  CExecMacDlg(std::string listPath, QWidget* parent);

  void LoadList();
  // False when the file could not be written (the user has been told).
  bool SaveList();

  const std::vector<morvscript::ScriptListEntry>& Entries() const { return entries_; }
  // After OK: the chosen entry (-1 none) and the command line as edited.
  int Chosen() const { return chosen_; }
  const std::string& CommandLine() const { return command_line_; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;
  void OnCommand(int id) override;

 private:
  int Selected() const;

  std::string list_path_;
  std::vector<morvscript::ScriptListEntry> entries_;
  QListWidget* list_;
  int chosen_ = -1;
  std::string command_line_;
};

}  // namespace morvui
