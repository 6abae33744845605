// Document files. The position of an error is what the store had left when the load began
// less what it has left when the error came: the byte the failing read stood at (or just
// after it).
#include "Qvtappl/docs/doc_file.h"

#include <cstdint>

#include "Qvtappl/tools/tools_memfile.h"
#include "Qvtcom/store/persistent.h"
#include "Qvtcom/store/persistent_store.h"
#include "Qvtcom/store/qvterror.h"

namespace {

std::string DocFileLoadError(const std::string& name) {
  return "Fehler beim Laden der Beschreibung " + name;
}

std::string DocFileErrorText(const QVTError& error) {
  return std::string(error.ErrorText().View());
}

}  // namespace

void LoadStoredDocument(persistent& doc, persistent_store& store, const std::string& name) {
  const std::int64_t leftAtStart = store.BytesLeft();
  try {
    doc.serialize(store, persistent::loading);
  } catch (const QVTError& error) {
    std::string text = DocFileLoadError(name) + ": " + DocFileErrorText(error);
    const std::int64_t leftNow = store.BytesLeft();
    if (leftAtStart >= 0 && leftNow >= 0) text += " (Position " + std::to_string(leftAtStart - leftNow) + ")";
    throw QVTError(text.c_str());
  }
}

void LoadDocumentFile(persistent& doc, const char* path) {
  const std::string name = path == nullptr ? "" : path;
  CQVTMemFile file;
  try {
    file.BLoad(name.c_str());
  } catch (const QVTError& error) {
    throw QVTError((DocFileLoadError(name) + ": " + DocFileErrorText(error)).c_str());
  }
  persistent_CQVTMemFile store(file);
  LoadStoredDocument(doc, store, name);
}
