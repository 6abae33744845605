/*
 * Translates by replacing known phrases inside the message, one table entry after the other, and
 * leaves unknown words and numbers standing. "image length 40 beyond the 12 bytes left" meets
 * three entries and comes out as one German sentence.
 */
#include "script_editor/load_error_text.h"

#include <string_view>

#include "Dvrun/host/run_errors.h"
#include "Qvtcom/store/persistent_errors.h"

namespace morvscript {

namespace {

// The English text must not be empty: it would match everywhere and the replacing would never end.
struct KnownError {
  std::string_view english;
  std::string_view german;  // 1252
};

// Literals are split after a hex escape because a following letter such as the "d" would be read
// as another hex digit.
constexpr KnownError kKnownErrors[] = {
    {qvtcom::kReadBeyondEof, "Die Datei endet vorzeitig"},
    {qvtcom::kLoadFileCorruptError, "Die Datei ist besch\xE4" "digt"},
    {qvtcom::kLoadDiskError, "Die Datei kann nicht gelesen werden"},
    {qvtcom::kLoadObjectVersionError, "Die Datei stammt aus einer unbekannten Version"},
    {qvtcom::kObjectCreationError, "Die Datei enth\xE4" "lt ein unbekanntes Objekt"},
    {qvtcom::kStoreWriteError, "Die Datei kann nicht geschrieben werden"},
    {dvrun::kTextInvalidMacroFile, "Die Datei ist kein g\xFC" "ltiges Programm"},
    // What a document's counts say when they run past the end of its file.
    {"table object length", "L\xE4" "nge der Tabellendefinition"},
    {"image length", "L\xE4" "nge des Programms"},
    {"hook count", "Anzahl der Hooks"},
    {" beyond the ", " \xFC" "ber die restlichen "},
    {" bytes left", " Bytes hinaus"},
};

}  // namespace

std::string LoadErrorForPerson(const std::string& errorText) {
  std::string shown = errorText;
  for (const KnownError& known : kKnownErrors) {
    // The search resumes behind the inserted German text, so an entry never works on its own
    // output.
    for (std::size_t at = shown.find(known.english); at != std::string::npos;
         at = shown.find(known.english, at + known.german.size())) {
      shown.replace(at, known.english.size(), known.german);
    }
  }
  return shown;
}

}  // namespace morvscript
