// Opening a design document's application. A set whose main table is kept by position
// cannot open (QVTBaseApp refuses it as "Invalid Filetype"); the definitions of the form
// folder are then read one by one for a set that lists the table among its places.
#include "Morv/core/design_application.h"

#include <string>
#include <vector>

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/docs/db_doc.h"
#include "Qvtappl/docs/doc_file.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"
#include "platform/files/folder.h"
#include "platform/text/case_map.h"

namespace morvcore {
namespace {

CString Upper(CString text) {
  platform::UpperInPlace1252(text.data(), text.size());
  return text;
}

// The definition "<form folder><name>.DB", or none when it cannot be loaded.
std::unique_ptr<QVTDBDoc> LoadDefinition(const std::string& folder, const std::string& fileName) {
  auto definition = std::make_unique<QVTDBDoc>();
  try {
    LoadDocumentFile(*definition, (folder + fileName).c_str());
  } catch (const QVTError&) {
    return nullptr;
  }
  return definition;
}

bool KeptByPosition(const QVTDBDoc* definition) {
  return definition != nullptr && definition->Setup().GetFileType() == QVTFile::kByPosition;
}

// Whether a set text lists table at one of the places after the first line (the set's
// own main table). Entries read "name[,alias][:role]", as the set opens them.
bool ListsTable(CString setText, const CString& table) {
  BreakString(setText);
  while (!setText.empty()) {
    const CString entry = BreakString(setText);
    const CString name = entry.substr(0, entry.find_first_of(",:"));
    if (!name.empty() && Upper(name) == table) return true;
  }
  return false;
}

}  // namespace

CString SetHoldingTable(const CString& table) {
  const SString formPath = QVTFormPath();
  const std::string folder(formPath.View());
  std::vector<platform::FolderEntry> entries;
  if (!platform::ListFolder(folder + "*.DB", &entries).ok()) return {};
  const CString wanted = Upper(table);
  for (const platform::FolderEntry& entry : entries) {
    if (entry.info.is_folder || entry.name.size() <= 3) continue;
    const CString name = entry.name.substr(0, entry.name.size() - 3);
    if (Upper(name) == wanted) continue;
    const std::unique_ptr<QVTDBDoc> definition = LoadDefinition(folder, entry.name);
    if (definition == nullptr || KeptByPosition(definition.get())) continue;
    if (ListsTable(definition->Setup().GetTablesText(), wanted)) return name;
  }
  return {};
}

std::unique_ptr<QVTBaseApp> OpenDesignApplication(const CString& shortName) {
  auto application = std::make_unique<QVTBaseApp>();
  application->Create(0, true);
  const CString name = Upper(shortName);
  try {
    if (!application->OpenApp(name, true)) throw QVTError(("Anwendung " + name + " nicht gefunden").c_str());
  } catch (const QVTError&) {
    const SString formPath = QVTFormPath();
    if (!KeptByPosition(LoadDefinition(std::string(formPath.View()), name + ".DB").get())) throw;
    const CString holder = SetHoldingTable(name);
    if (holder.empty()) throw;
    application->OpenApp(holder, true);
  }
  return application;
}

}  // namespace morvcore
