// The two group tables. Flags: 1 StartPage, 2 EndPage, 4 AlignTop, 8 AlignFloat,
// 16 AlignBottom, 32 AutoReset, 64 BeginPrint, 128 EndPrint, 8192 TriggerEndPage, and
// 32768, which marks the free group ("Gruppe").
#include "Qvtappl/print/print_group_table.h"

namespace {

constexpr PrintGroupTable kFormGroups[] = {
    {4, 10, 0x2044},   // Titelseite
    {5, 20, 0x45},     // Formularkopf
    {6, 30, 0x5},      // Folgeformularkopf
    {7, 40, 0x49},     // Titel
    {8, 100, 0x28},    // Positionen
    {9, 100, 0x28},    // Textzeile
    {10, 50, 0x80A8},  // Gruppe
    {18, 100, 0x28},   // Positionsende
    {11, 60, 0x92},    // Formularfuss
    {12, 70, 0x90},    // Formularfuss letzte Seite
    {13, 80, 0x90},    // Abschlusseite
    {15, 10, 0x24},    // Seitenhintergrund
    {17, 998, 0},      // Kommentar
    {21, 999, 0},      // Ende
    {kGroupTableEnd, 0, 0},
};

constexpr PrintGroupTable kScreenMaskGroups[] = {
    {1, 10, 0x28},  // Bildschirmseite
    {2, 15, 0},     // Position Systemdaten
    {16, 15, 0},    // Schlüsseleditor
    {3, 20, 0},     // Positionskopf
    {7, 30, 0},     // Titel
    {8, 40, 0x28},  // Positionen
    {9, 50, 0x28},  // Textzeile
    {17, 998, 0},   // Kommentar
    {21, 999, 0},   // Ende
    {kGroupTableEnd, 0, 0},
};

}  // namespace

const PrintGroupTable* GetPrintGroupTable(int table) {
  switch (table) {
    case kGroupTableForm: return kFormGroups;
    case kGroupTableScreenMask: return kScreenMaskGroups;
    default: return nullptr;
  }
}
