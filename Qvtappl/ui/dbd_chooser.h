// The file chooser "Dateiauswahl" (131): the application definition files ("*.DB") of the
// form folder, one line each of the file's two-letter table name, " - " and the
// definition's descriptive title. Files that cannot be loaded are left out. The folder
// is read by path, never by changing the process's current folder. Qt header; GUI
// thread only.
#pragma once

#include <string>
#include <vector>

#include "Qvtappl/ui/export.h"
#include "platform/window/dialog.h"

class QVTAPPL_UI_API CDBDApps : public qvtwin::Dialog {
 public:
  explicit CDBDApps(QWidget* parent = nullptr);

  // Accept every file kind, not only application definitions (set before DoModal).
  void AcceptAllKinds(bool all) { all_kinds_ = all; }
  // The chosen file name; empty when none.
  std::string SelectFile() const { return selected_; }
  // The display lines accepted, in the order the folder listed them.
  const std::vector<std::string>& Lines() const { return lines_; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void ScanFormFolder();

  bool all_kinds_ = false;
  std::vector<std::string> accepted_;  // file names
  std::vector<std::string> lines_;     // display lines, same order
  std::string selected_;
};
