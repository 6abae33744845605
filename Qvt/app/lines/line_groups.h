// The designed groups of the line-item window: copies of the screen mask's line system
// data, line header, title, line and text-line groups that the window draws its head and
// its rows with, so that painting on the window's thread never touches the groups the
// worker formats. The worker formats its own groups for every row it publishes
// (PosGroupLook: the shown text of each item); the window puts those texts into its
// copies and draws them.
//
// Threads: the copies are made on the worker and belong to the window from then on;
// LookOf runs on the worker.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qvt/app/export.h"
#include "Qvt/app/lines/pos_line_editor.h"
#include "Qvt/app/lines/line_layout.h"

class CPrintGroup;
class DField;
class QVTApp;
class QVTPrintDoc;

namespace dvrun {
class MacMacro;
}

struct QVT_APP_API PosLineGroups {
  PosLineGroups();
  ~PosLineGroups();
  PosLineGroups(const PosLineGroups&) = delete;
  PosLineGroups& operator=(const PosLineGroups&) = delete;

  // Null where the mask has no such group.
  std::unique_ptr<CPrintGroup> system;  // "Position Systemdaten"
  std::unique_ptr<CPrintGroup> head;    // "Positionskopf"
  std::unique_ptr<CPrintGroup> title;   // "Titel"
  std::unique_ptr<CPrintGroup> line;    // "Positionen"
  std::unique_ptr<CPrintGroup> text;    // "Textzeile"
  // For column i of the layout, the index of the line group's item that shows it; -1
  // where the group shows no item of the column's field (a line key it leaves out).
  std::vector<int> columnItems;
  // The text-line group's item of the position text field; -1 without one.
  int textItem = -1;
  // The text-line group's items of the further text fields of a multi-line text
  // (PosLineFields::moreTexts), in their order.
  std::vector<int> moreTextItems;
  // Mask units the line and title groups stand right of their designed place: the width
  // of a key column in front of them when the line group does not show the line key.
  std::int32_t keyShift = 0;
  // The mask document and its script program, whose functions the controls in place run
  // as the mask window's controls do (a combo box's list and choice, a button's click);
  // null: the controls run none.
  QVTPrintDoc* mask = nullptr;
  dvrun::MacMacro* program = nullptr;
};

// A copy of group with its items where they stand, each data item holding a value of its
// own (linked to itself) and nothing linked to the application's fields.
QVT_APP_API std::unique_ptr<CPrintGroup> CopyPosGroup(const CPrintGroup& group);

// The script functions a control runs (a combo box's list and choice, a button's click,
// an info box's choice and click), bound by the document in from, given to the items of
// to at the same places. to is a copy of from.
QVT_APP_API void CopyControlFunctions(const CPrintGroup& from, CPrintGroup& to);

// The copies of app's special groups and which items show the fields behind the columns
// (fields as BuildPosLineLayout answers them; layout its answer). Null when the mask has
// no line group. Worker thread.
QVT_APP_API std::shared_ptr<PosLineGroups> CopyPosLineGroups(const QVTApp& app, const PosLineLayout& layout,
                                                             const PosLineFields& fields);

// The group's look as it stands after CalcFormat with program: each item's shown text and
// whether the level and the script show it. Worker thread.
QVT_APP_API PosGroupLook LookOf(CPrintGroup& group, dvrun::MacMacro* program, std::int32_t level);

// Puts a look into a copy: each data item shows its text, and items the look does not
// show are hidden. Nothing for a look of another group's size. Window thread.
QVT_APP_API void ApplyLook(CPrintGroup& copy, const PosGroupLook& look);
