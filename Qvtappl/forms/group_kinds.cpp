// Names of group kinds and group flags.
#include "Qvtappl/forms/group_kinds.h"

#include <iterator>

namespace {

// Display names by kind; "Schlüsseleditor" as its 1252 bytes.
constexpr const char* kGroupKindNames[] = {
    "Invalid",
    "Bildschirmseite",
    "Position Systemdaten",
    "Positionskopf",
    "Titelseite",
    "Formularkopf",
    "Folgeformularkopf",
    "Titel",
    "Positionen",
    "Textzeile",
    "Gruppe",
    "Formularfuss",
    "Formularfuss letzte Seite",
    "Abschlusseite",
    "Bildschirminfo",
    "Seitenhintergrund",
    "Schl\xFCsseleditor",
    "Kommentar",
    "Positionsende",
    "Reserviert 4",
    "Reserviert 5",
    "Ende",
};
static_assert(std::size(kGroupKindNames) == kGroupKindCount, "one name per group kind");

// Names of the flag bits 1 to 16384; "AlingFloatLeft" is spelled as the traces have it.
constexpr const char* kGroupFlagNames[] = {
    "StartPage",  "EndPage",   "AlignTop",   "AlignFloat",     "AlignBottom",
    "AutoReset",  "BeginPrint", "EndPrint",  "DontUse1",       "StartGroup",
    "AlingFloatLeft", "PageGroup", "ChangePage", "TriggerEndPage", "ChangeLine",
};
static_assert(std::size(kGroupFlagNames) == 15, "the flag bits 1 to 16384");

}  // namespace

const char* GroupName(std::int32_t kind) {
  if (kind < 0 || kind >= kGroupKindCount) return kGroupKindNames[0];
  return kGroupKindNames[static_cast<std::size_t>(kind)];
}

CString GroupFlagText(std::uint32_t flags) {
  CString text;
  for (std::size_t bit = 0; bit < std::size(kGroupFlagNames); ++bit) {
    if ((flags & (1u << bit)) == 0) continue;
    text += kGroupFlagNames[bit];
    text += ',';
  }
  return text;
}
