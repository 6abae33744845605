// The table chooser: each definition is loaded into a table object of its own; one that
// cannot be loaded is left out without a message.
#include "maintenance/ui/table_chooser.h"

#include <QListWidget>
#include <QVBoxLayout>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"
#include "platform/files/folder.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace qvtserv {
namespace {

// Application tables and the table kind 6; position and other tables are not chosen
// for maintenance here.
bool IsMaintainedKind(int fileType) { return (fileType & 7) == 1 || (fileType & 7) == 6; }

}  // namespace

CDBDApps::CDBDApps(QWidget* parent) : qvtwin::Dialog(kTableChooserTemplate, parent) {
  setWindowTitle("Dateiauswahl");
  auto* layout = new QHBoxLayout(this);
  auto* list = new QListWidget(this);
  qvtwin::SetControlId(list, kTableChooserList);
  list->setSortingEnabled(true);
  layout->addWidget(list, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(MakeButton(qvtwin::kIdOk, "OK", true));
  buttons->addWidget(MakeButton(qvtwin::kIdCancel, "Abbruch"));
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

void CDBDApps::ScanFormFolder() {
  SString formPath;
  GetQVTFormPath(&formPath);
  const std::string folder(formPath.GetData(), formPath.Len());
  std::vector<platform::FolderEntry> entries;
  if (!platform::ListFolder(folder + "*.DB", &entries).ok()) return;
  for (const platform::FolderEntry& entry : entries) {
    if (entry.info.is_folder) continue;
    try {
      QVTFile table;
      table.DBDOpen((folder + entry.name).c_str());
      if (!IsMaintainedKind(table.Definition().FileType())) continue;
      files_.push_back(entry.name);
      lines_.push_back(entry.name.substr(0, 2) + " - " + table.Definition().GetFullName());
    } catch (const QVTError&) {
      // A damaged or unreadable definition is not offered.
    }
  }
}

void CDBDApps::OnInitDialog() {
  ScanFormFolder();
  auto* list = qvtwin::FindControlAs<QListWidget>(this, kTableChooserList);
  for (const std::string& line : lines_) list->addItem(qvtwin::ToQString(line));
  if (list->count() > 0) list->setCurrentRow(0);
}

void CDBDApps::OnOK() {
  auto* list = qvtwin::FindControlAs<QListWidget>(this, kTableChooserList);
  chosen_.clear();
  if (QListWidgetItem* item = list->currentItem()) {
    const std::string prefix = qvtwin::FromQString(item->text()).substr(0, 2);
    for (const std::string& name : files_) {
      if (name.compare(0, 2, prefix) != 0) continue;
      chosen_ = name;
      break;
    }
  }
  EndDialog(qvtwin::kIdOk);
}

}  // namespace qvtserv
