// Loading a document's stored layout from a file, with errors that say where: the file's
// name and the byte position the load had reached join the store's own error text
// ("Load - File Corrupt Error" alone names neither). A mask reads its definition this way
// from the form folder (binary, the stored layout from the first byte, without object
// header); any other loader of a document from a named source can wrap its store with
// LoadStoredDocument.
#pragma once

#include <string>

#include "Qvtappl/export.h"

class persistent;
class persistent_store;

// Reads doc from store (its serialize, load direction). A QVTError from the load is thrown
// again as "Fehler beim Laden der Beschreibung <name>: <error text> (Position <n>)", n the
// bytes of the store read before the error (left out when the store cannot tell).
QVTAPPL_API void LoadStoredDocument(persistent& doc, persistent_store& store, const std::string& name);

// Reads the whole file at path (a 1252 system path) into memory and doc from it through a
// binary store. Throws QVTError "Fehler beim Laden der Beschreibung <path>" with the
// reason when the file cannot be read, and LoadStoredDocument's errors.
QVTAPPL_API void LoadDocumentFile(persistent& doc, const char* path);
