// The file commands of grid documents: open, save and save as with generation, the
// binary store and the text export through a new file that replaces the old one, and
// the text import of the object store's text form.
#include <cstdio>
#include <memory>

#include "Morv/core/appdoc/generator_report.h"
#include "Morv/core/appdoc/morv_tbl_doc.h"
#include "Morv/core/morv_app.h"
#include "Qvtappl/docs/doc_file.h"
#include "Qvtappl/tools/tools_folder.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_file.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/files/file.h"
#include "platform/files/file_operations.h"
#include "platform/files/native_path.h"
#include "platform/files/replace_file.h"
#include "platform/text/codepage.h"

using morvappdoc::Text1252;

namespace {

// The text of message 117, shown for a failed text export.
CString TextStoreFailed() { return Text1252("Das Speichern der Datei war nicht erfolgreich !"); }
// The text of message 116, shown for a failed text import: a read that failed is no
// failed save.
CString TextLoadFailed() { return Text1252("Das laden der Datei war nicht erfolgreich !"); }

// Puts a complete new file with the bytes in native's place; false, with the old file
// untouched, when any step fails.
bool ReplaceWithBytes(const std::string& native, const QVTMemFile& bytes) {
  return platform::ReplaceFileContents(
             native, std::string_view(reinterpret_cast<const char*>(bytes.Data()), bytes.Size()))
      .ok();
}

}  // namespace

CString CMorvTblDoc::StoreErrorText() const { return "Fehler beim Speichern der Tabelle"; }

bool CMorvTblDoc::OpenDocument(const std::string& path) {
  ClearDocument();
  try {
    LoadDocumentFile(StoredContent(), path.c_str());
  } catch (const QVTError& error) {
    app_.Ui().ShowError(CString("Fehler beim Laden der Tabelle\n") + CString(error.ErrorText().View()));
    return false;
  }
  path_ = path;
  SetModifiedFlag(false);
  return true;
}

bool CMorvTblDoc::StoreTo(const std::string& path) {
  std::string native;
  QVTMemFile image;
  try {
    if (!platform::NativePath(path, &native).ok()) throw QVTError(("Pfad nicht erreichbar: " + path).c_str());
    persistent_QVTMemFile store(image);
    StoredContent().serialize(store, persistent::storing);
  } catch (const QVTError& error) {
    app_.Ui().ShowError(StoreErrorText() + "\n" + CString(error.ErrorText().View()));
    return false;
  }
  if (!ReplaceWithBytes(native, image)) {
    app_.Ui().ShowError(StoreErrorText() + "\n" + CString(path));
    return false;
  }
  path_ = path;
  SetModifiedFlag(false);
  return true;
}

bool CMorvTblDoc::Save() {
  if (!app_.CheckProjectFile(path_)) return false;
  if (path_.empty()) return false;
  return SaveAs(path_);
}

bool CMorvTblDoc::SaveAs(const std::string& path) {
  // The generation runs in the form folder, where the document's relative names lie; a
  // path relative to the caller's folder is made absolute first.
  const std::string target = ResolveInCurrentDir(path);
  const bool pushed = PushDir(QVTFormPath().GetData());
  const bool prepared = BeforeGeneration(target);
  if (prepared) Generate();
  if (pushed) PopDir();
  return prepared && StoreTo(target);
}

bool CMorvTblDoc::BeforeGeneration(const std::string&) { return true; }

bool CMorvTblDoc::ExportText(const std::string& path) {
  CString name = path;
  if (name.empty()) return false;
  AddExtension(name, "txt");
  // Written beside the old text and put in its place only when complete: a failed or
  // killed export leaves the old text whole.
  platform::FileReplacement replacement;
  bool ok = false;
  if (replacement.Begin(ResolveInCurrentDir(name)).ok()) {
    persistent_file file;
    if (file.open(replacement.new_file().c_str(), "w") != nullptr) {
      try {
        StoredContent().serialize(file, persistent::storing);
        ok = std::fflush(file.stream()) == 0 && std::ferror(file.stream()) == 0;
      } catch (const QVTError&) {
        ok = false;
      }
    }
    file.close();
  }
  ok = ok && replacement.Commit().ok();
  if (!ok) app_.Ui().ShowError(TextStoreFailed());
  return ok;
}

void CMorvTblDoc::ImportText(const std::string& path) {
  if (!path.empty() &&
      app_.Ui().AskYesNo(Text1252("Achtung ! Das aktuelle Dokument wird komplett gelöscht\n\nAktion wirklich durchführen ?"))) {
    persistent_file file;
    if (file.open(ResolveInCurrentDir(path).c_str(), "r") != nullptr) {
      ClearDocument();
      try {
        StoredContent().serialize(file, persistent::loading);
      } catch (const QVTError&) {
        app_.Ui().ShowError(TextLoadFailed());
      }
      file.close();
    }
  }
  UpdateAllViews();
}
