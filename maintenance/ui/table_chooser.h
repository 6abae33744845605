// The maintenance library's own table chooser "Dateiauswahl" (131): the application
// definitions ("*.DB") of the form folder whose file type's low three bits are 1 or 6,
// one sorted line each of the file's two-letter table name, " - " and the table's full
// name. Choosing takes the first listed file (in the folder's order) whose name begins
// with the chosen line's two characters. The folder is read by path; the process's
// current folder stays as it is. Qt header; GUI thread only.
#pragma once

#include <string>
#include <vector>

#include "maintenance/ui/export.h"
#include "platform/window/dialog.h"

namespace qvtserv {

inline constexpr int kTableChooserTemplate = 131;
inline constexpr int kTableChooserList = 1012;

class QVTSERV_UI_API CDBDApps final : public qvtwin::Dialog {
 public:
  explicit CDBDApps(QWidget* parent = nullptr);

  // The chosen definition file's name; empty until one is chosen.
  std::string SelectFile() const { return chosen_; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void ScanFormFolder();

  std::vector<std::string> files_;  // kept definition files, in the folder's order
  std::vector<std::string> lines_;  // their list lines, same order
  std::string chosen_;
};

}  // namespace qvtserv
