// Opening, saving, the text form and the registration of form, info-list and mask
// documents. A save never leaves a half-written file: the document is stored into a
// temporary file beside the target, which replaces the old file only when it is complete.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "Morv/core/forms/morv_doc.h"
#include "Morv/core/morv_app.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/docs/doc_file.h"
#include "Qvtappl/tools/tools_folder.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_file.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/files/c_stream.h"
#include "platform/files/file_operations.h"
#include "platform/files/replace_file.h"
#include "platform/text/codepage.h"

namespace {

// The literals of this source are UTF-8 while the document's texts use code page 1252, so messages
// with umlauts are converted first.
CString Ansi(const char* utf8) { return platform::FromUtf8(platform::CodePage::k1252, utf8); }

const char* const kSaveFailed = "Das Speichern der Datei war nicht erfolgreich !";  // 117
const char* const kLoadFailed = "Das laden der Datei war nicht erfolgreich !";      // 116

// The bytes as a complete new file in path's place.
bool WriteReplacing(const std::string& path, const void* bytes, std::size_t size) {
  return platform::ReplaceFileContents(path, std::string_view(static_cast<const char*>(bytes), size)).ok();
}

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

void CMorvDoc::Open(const std::string& path) {
  // The old content is given up before the load begins, so a failed load cannot bring it back.
  ClearDocument();
  try {
    LoadDocumentFile(*this, path.c_str());
  } catch (const QVTError& error) {
    // Drops whatever the broken load had already filled in. With the path emptied too, a later
    // Save answers false instead of writing an empty document over the file that could not be
    // read.
    ClearDocument();
    path_.clear();
    SetModified(false);
    throw QVTError(("Fehler beim Laden des Formulars: " + CString(error.ErrorText().GetData())).c_str());
  }
  path_ = path;
  SetModified(false);
}

bool CMorvDoc::Store(const std::string& path) {
  // The whole document is serialized into memory first. An error on the way therefore ends before
  // the file at path is touched.
  QVTMemFile image;
  try {
    persistent_QVTMemFile store(image);
    serialize(store, persistent::storing);
  } catch (const QVTError& error) {
    app_.Ui().ShowError("Fehler beim Speichern des Formulars: " + CString(error.ErrorText().GetData()));
    return false;
  }
  if (!WriteReplacing(path, image.Data(), image.Size())) {
    app_.Ui().ShowError(Ansi(kSaveFailed) + " " + path);
    return false;
  }
  // Path and flag change after the file has been replaced, so a failed save keeps the old path and
  // leaves the modified flag as it was.
  path_ = path;
  SetModified(false);
  return true;
}

bool CMorvDoc::GenerateAndStore(const std::string& path) {
  {
    // The form folder applies to the generation alone; the block ends before Store. Generating
    // comes first so that the stored file contains the new program. Compile problems do not hold
    // up the store, as Generate reports no result.
    DirScope formFolder(QVTFormPath().GetData());
    Generate();
  }
  return Store(path);
}

bool CMorvDoc::Save() {
  // A document that was never stored has no place yet: the caller asks for one (SaveAs).
  if (path_.empty() || !app_.CheckProjectFile(path_)) return false;
  // The argument is path_ itself, by reference: changing path_ during generation would also change
  // the target of the store.
  return GenerateAndStore(path_);
}

bool CMorvDoc::SaveAs(const std::string& path) { return GenerateAndStore(path); }

bool CMorvDoc::ExportText(const std::string& path) {
  if (path.empty()) return false;
  // A name without extension gets one: "liste" becomes "liste.txt", while "liste.dat" stays. The
  // document's own path and modified flag are not affected by an export.
  const std::string target = std::filesystem::path(path).has_extension() ? path : path + ".txt";
  platform::FileReplacement replacement;
  bool stored = false;
  if (replacement.Begin(target).ok()) {
    try {
      persistent_file store;
      if (store.open(replacement.new_file().c_str(), "w") != nullptr) {
        serialize(store, persistent::storing);
        // Buffered write errors may not show before the flush, so it is checked here. The stream
        // is then closed before Commit puts the new file in place.
        stored = std::fflush(store.stream()) == 0 && std::ferror(store.stream()) == 0;
        store.close();
      }
    } catch (const QVTError&) {
      stored = false;
    }
  }
  if (stored && replacement.Commit().ok()) return true;
  app_.Ui().ShowError(Ansi(kSaveFailed));
  return false;
}

bool CMorvDoc::ImportText(const std::string& path) {
  if (path.empty()) return false;
  if (!app_.Ui().AskYesNo(
          Ansi("Achtung ! Das aktuelle Dokument wird komplett gelöscht\n\nAktion wirklich durchführen ?"))) {
    return false;
  }
  auto readInto = [&](CMorvDoc& doc) {
    persistent_file store;
    // The text of this exception is never shown; the handler below puts the general load message
    // in its place.
    if (store.open(path.c_str(), "r") == nullptr) throw QVTError("cannot open");
    doc.ClearDocument();
    doc.serialize(store, persistent::loading);
  };
  try {
    // A trial load first: a damaged text leaves the document as it was.
    CMorvDoc trial(app_, kind_);
    // The trial document has the same designer and kind, so it reads the text under the same
    // conditions. An error here ends the import before the current document is cleared.
    readInto(trial);
    readInto(*this);
  } catch (const QVTError&) {
    app_.Ui().ShowError(Ansi(kLoadFailed));
    return false;
  }
  // The document keeps its path_, so the next Save writes the imported content to the file it had
  // before.
  SetModified(true);
  return true;
}

// ---- registration ----

bool CMorvDoc::RegisterDocument() {
  switch (kind_) {
    case MorvDocKind::kForm:
      // Forms are entered under their file name, masks under the short name with ".ms", whatever
      // their file is called.
      return RegisterInApplication(2, GetShortName(), FileName(path_), 22);
    case MorvDocKind::kMask:
      return RegisterInApplication(1, GetShortName(), GetShortName() + ".ms", 1);
    case MorvDocKind::kInfoList:
      break;
  }
  if (!Properties().GetRegistration().empty()) app_.RegisterFromString(Properties().GetRegistration());
  return false;
}

bool CMorvDoc::RegisterInApplication(std::int32_t job, const CString& application, const CString& file,
                                     std::int32_t subJob) {
  // A registration text replaces the entry through the link altogether. It leaves the document
  // unchanged, hence false.
  if (!Properties().GetRegistration().empty()) {
    app_.RegisterFromString(Properties().GetRegistration());
    return false;
  }
  if (path_.empty()) {
    app_.Ui().ShowError("Die Datei ist noch nicht gepeichert !");
    return false;
  }
  if (application.empty()) {
    app_.Ui().ShowError("Der Datei ist keine Anwendung zugewiesen !");
    return false;
  }
  try {
    AppRecordLink link;
    // Register gets a copy of the title that it may change. The document takes it over after
    // success, so a refusal or an error leaves its title alone.
    CString title = GetTitle();
    if (!link.Register(job, application, file, subJob, title, "", "", 0, 0)) return false;
    SetTitle(title);
    SetModified(true);
    return true;
  } catch (const QVTError& error) {
    app_.Ui().ShowError("Kann diese Datei nicht registrieren ! " + CString(error.ErrorText().GetData()));
    return false;
  }
}
