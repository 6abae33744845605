// The kinds of print groups (PrintGroupID) with their display names, and the group flag
// bits with the texts the print trace writes for them. Constant tables, shared.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"

// When and how often the form printing outputs a group.
enum PrintGroupID : std::int32_t {
  kGroupInvalid = 0,
  kGroupScreenPage = 1,        // "Bildschirmseite"
  kGroupPositionSystem = 2,    // "Position Systemdaten"
  kGroupPositionHead = 3,      // "Positionskopf"
  kGroupTitlePage = 4,         // "Titelseite"
  kGroupFormHead = 5,          // "Formularkopf"
  kGroupNextFormHead = 6,      // "Folgeformularkopf"
  kGroupTitle = 7,             // "Titel"
  kGroupPositions = 8,         // "Positionen"
  kGroupTextLine = 9,          // "Textzeile"
  kGroupFree = 10,             // "Gruppe"
  kGroupFormFoot = 11,         // "Formularfuss"
  kGroupLastFormFoot = 12,     // "Formularfuss letzte Seite"
  kGroupClosingPage = 13,      // "Abschlusseite"
  kGroupScreenInfo = 14,       // "Bildschirminfo"
  kGroupPageBackground = 15,   // "Seitenhintergrund"
  kGroupKeyEditor = 16,        // "Schlüsseleditor"
  kGroupComment = 17,          // "Kommentar"
  kGroupPositionEnd = 18,      // "Positionsende"
  kGroupReserved4 = 19,
  kGroupReserved5 = 20,
  kGroupEnd = 21,              // "Ende"
};
inline constexpr std::int32_t kGroupKindCount = 22;

// Group flag bits.
inline constexpr std::uint32_t kGroupStartPage = 0x0001;
inline constexpr std::uint32_t kGroupEndPage = 0x0002;
inline constexpr std::uint32_t kGroupAlignTop = 0x0004;
inline constexpr std::uint32_t kGroupAlignFloat = 0x0008;
inline constexpr std::uint32_t kGroupAlignBottom = 0x0010;
inline constexpr std::uint32_t kGroupAutoReset = 0x0020;
inline constexpr std::uint32_t kGroupBeginPrint = 0x0040;
inline constexpr std::uint32_t kGroupEndPrint = 0x0080;
inline constexpr std::uint32_t kGroupStartGroup = 0x0200;
inline constexpr std::uint32_t kGroupPageGroup = 0x0800;
inline constexpr std::uint32_t kGroupChangePage = 0x1000;
inline constexpr std::uint32_t kGroupTriggerEndPage = 0x2000;
inline constexpr std::uint32_t kGroupChangeLine = 0x4000;
inline constexpr std::uint32_t kGroupFreeMark = 0x8000;  // set by default for "Gruppe"

// The display name of a kind (1252); "Invalid" for a value outside the kinds.
QVTAPPL_API const char* GroupName(std::int32_t kind);

// The names of the set bits 1 to 16384 in bit order, each followed by a comma; bit 32768
// and higher bits add nothing.
QVTAPPL_API CString GroupFlagText(std::uint32_t flags);
