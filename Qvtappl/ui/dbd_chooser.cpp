// CDBDApps: each "*.DB" file of the form folder is loaded as a table definition; a file
// that cannot be loaded is skipped without a message. The maintenance dialogs and the
// designer share this one chooser; only the kinds offered differ between them.
#include "Qvtappl/ui/dbd_chooser.h"

#include <QListWidget>
#include <QVBoxLayout>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"
#include "platform/files/folder.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

bool OffersTableKind(TableKinds kinds, int kind) {
  switch (kinds) {
    case TableKinds::kApplications: return kind == 1 || (kind & 7) == 6;
    case TableKinds::kMaintained: return (kind & 7) == 1 || (kind & 7) == 6;
    case TableKinds::kAll: return true;
  }
  return false;
}

CDBDApps::CDBDApps(QWidget* parent, TableKinds kinds) : qvtwin::Dialog(kDbdChooserTemplate, parent), kinds_(kinds) {
  setWindowTitle("Dateiauswahl");
  auto* layout = new QHBoxLayout(this);
  auto* list = new QListWidget(this);
  qvtwin::SetControlId(list, kDbdChooserList);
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
  SString form_path;
  GetQVTFormPath(&form_path);
  std::string folder(form_path.View());
  std::vector<platform::FolderEntry> entries;
  if (!platform::ListFolder(folder + "*.DB", &entries).ok()) return;
  for (const platform::FolderEntry& entry : entries) {
    if (entry.info.is_folder) continue;
    try {
      QVTFile table;
      table.DBDOpen((folder + entry.name).c_str());
      if (!all_kinds_ && !OffersTableKind(kinds_, table.Definition().FileType())) continue;
      accepted_.push_back(entry.name);
      lines_.push_back(entry.name.substr(0, 2) + " - " + table.Definition().GetFullName());
    } catch (const QVTError&) {
      // A definition that cannot be read or is damaged is simply not offered (the
      // engine reports damage as a plain QVTError; letting it through would carry an
      // exception out of the dialog's initialisation into the event loop).
    }
  }
}

void CDBDApps::OnInitDialog() {
  ScanFormFolder();
  auto* list = qvtwin::FindControlAs<QListWidget>(this, kDbdChooserList);
  for (const std::string& line : lines_) list->addItem(qvtwin::ToQString(line));
  if (list->count() > 0) list->setCurrentRow(0);
}

void CDBDApps::OnOK() {
  auto* list = qvtwin::FindControlAs<QListWidget>(this, kDbdChooserList);
  selected_.clear();
  if (QListWidgetItem* item = list->currentItem()) {
    std::string prefix = qvtwin::FromQString(item->text()).substr(0, 2);
    for (const std::string& name : accepted_) {
      if (name.compare(0, 2, prefix) == 0) {
        selected_ = name;
        break;
      }
    }
  }
  EndDialog(qvtwin::kIdOk);
}
