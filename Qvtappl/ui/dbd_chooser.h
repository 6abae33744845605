// The file chooser "Dateiauswahl" (131): the table definition files ("*.DB") of the form
// folder, one line each of the file's two-letter table name, " - " and the definition's
// descriptive title, sorted. Which file kinds it offers depends on where it is shown (see
// TableKinds); files that cannot be loaded are left out. Choosing takes the first offered
// file (in the folder's order) whose name begins with the chosen line's two characters.
// The folder is read by path, never by changing the process's current folder. Qt header;
// GUI thread only.
#pragma once

#include <string>
#include <vector>

#include "Qvtappl/ui/export.h"
#include "platform/window/dialog.h"

inline constexpr int kDbdChooserTemplate = 131;
inline constexpr int kDbdChooserList = 1012;

// The file kinds (TableDefinition::FileType) a chooser offers.
enum class TableKinds {
  kApplications,  // the designer and documents: kind 1, and kinds whose low three bits are 6
  kMaintained,    // the maintenance dialogs: kinds whose low three bits are 1 or 6
  kAll,           // every definition
};

// Whether a definition of file kind `kind` is offered.
QVTAPPL_UI_API bool OffersTableKind(TableKinds kinds, int kind);

class QVTAPPL_UI_API CDBDApps : public qvtwin::Dialog {
 public:
  explicit CDBDApps(QWidget* parent = nullptr, TableKinds kinds = TableKinds::kApplications);

  // Accept every file kind (set before DoModal).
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

  TableKinds kinds_;
  bool all_kinds_ = false;
  std::vector<std::string> accepted_;  // file names
  std::vector<std::string> lines_;     // display lines, same order
  std::string selected_;
};
