// The canvas's commands over the selected objects and the document: condition, type
// name, display and change level, character set, the default format's bold, italic and
// underline switches, the show-excluded switch, the data type check and stepping through
// search hits. Each repaints the view and marks the document modified where it changes
// it. Qt header; GUI thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Morv/ui/format/format_codes.h"
#include "Qvtappl/tools/tools_string.h"

class CPrintItem;
class CMorvDoc;
class CCharFormat;

namespace morvui {

class CMorvView;

// 32873: every selected object takes the condition; conditions are applied again.
void SetCondition(CMorvView& view, const CString& condition);
// 32887: selected data items with a reference and no type name yet take the type name;
// then the data type check runs.
void SetTypeName(CMorvView& view, const CString& typeName);
// 242 "Anzeigeebene setzen" and 243 "Änderungsebene setzen": the level of every
// selected object, read from the dialog's text as a decimal number.
void SetDisplayLevel(CMorvView& view, std::int32_t level);
void SetChangeLevel(CMorvView& view, std::int32_t level);
// 32800: the document's default character format goes to every selected item that has
// a character format; the items are measured again.
void AdjustCharacterSet(CMorvView& view);
// 32784, 32801, 32802 (effect CFE_BOLD, CFE_ITALIC, CFE_UNDERLINE): toggles the effect
// of the document's default format and names it in the format's mask.
void ToggleEffect(CMorvDoc& doc, std::uint32_t effect);
// The check mark of those buttons: the format names the effect and has it.
bool EffectChecked(CMorvDoc& doc, std::uint32_t effect);
// The format bar's notifications: kFormatGet asks for the current format (the default
// format merged into the carried one), kFormatSet sets it (merged into the default format
// and handed to an open text editor). Both answer 1.
int FormatBarNotify(CMorvView& view, int code, CCharFormat& carried);
// 32789 "Am Raster ausrichten" (grid shown only): every selected object is measured again
// and fitted to the grid; input controls keep their rectangles.
void AlignSelectionToGrid(CMorvView& view);
// 32807 "Summe bilden": with exactly one data item selected, a sum field of it is made
// and its placing starts. False otherwise.
bool StartSumField(CMorvView& view);
// 32861 "Abgeschaltete anzeigen".
void ToggleShowExcluded(CMorvView& view);

// 32838 "Datentypenabgleich": data items with a type name take the length and type of
// their type definition, or for "$DEFAULT" of the database field their reference (or
// sum source) names. Items excluded by a condition are skipped. Faulty items end up
// selected; the lines ("symbol - text\r\n") are shown together through the view.
struct DataTypeCheck {
  std::int32_t errors = 0;
  CString text;
};
DataTypeCheck CheckDataTypes(CMorvView& view);

// Stepping through the document's search hits: a hit is scrolled to and selected when
// it is visible; an invisible one has its property sheet opened.
class HitStepper {
 public:
  // After a search: shows the first hit; false (message 114 shown, nothing selected)
  // when there is none.
  bool ShowFirst(CMorvView& view, const CString& searchText);
  // 32864 (F3): the next hit, the first again after the last. False without hits.
  bool ShowNext(CMorvView& view);
  std::size_t Shown() const { return shown_; }

 private:
  void Show(CMorvView& view, CPrintItem& hit);
  std::size_t shown_ = 0;
};

// Scrolls the view by whole pages until the object's lower left corner is inside.
void ScrollTo(CMorvView& view, const CPrintItem& item);

}  // namespace morvui
