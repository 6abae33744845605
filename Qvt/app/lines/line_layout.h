// The line-item window's layout, taken from the screen mask's special groups: the line
// group ("Positionen") gives the columns of a line, one per data item that the user's
// level shows, in the order of their left edges; the text-line group ("Textzeile") the
// column of a text line; the title group ("Titel") the column titles (the text item
// standing over a column). The line system data and line header groups ("Position
// Systemdaten", "Positionskopf") stand above them with their texts and values. A line
// key field that the line group does not show gets a column of its own in front.
// Sizes are mask units (0.001 inch); the window turns them into pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Qvt/app/export.h"

class DField;
class QVTApp;
struct PosLineGroups;

struct PosLineColumn {
  std::string title;      // 1252; empty when no text stands over the column
  std::int32_t left = 0;  // from the line group's left edge
  std::int32_t width = 0;
  bool operator==(const PosLineColumn&) const = default;
};

struct PosLineLayout {
  // Column i shows field i of a line (0: the line key).
  std::vector<PosLineColumn> columns;
  PosLineColumn text;  // the text of a text line
  std::int32_t width = 0;       // the widest of the line, text-line, title and header groups
  std::int32_t rowHeight = 0;   // the greater of the line and text-line groups' heights
  std::int32_t headHeight = 0;  // line system data, line header and title together
  std::int32_t boxHeight = 0;   // line system data and line header (the head items' room)
  bool hasTextGroup = false;
  // Copies of the designed groups the window draws with (line_groups.h); null:
  // the window draws a plain grid of the columns.
  std::shared_ptr<PosLineGroups> groups;
  bool operator==(const PosLineLayout&) const = default;
};

// The fields behind the columns: fields[i] is shown in column i (fields[0] the line key
// field); text is the position text field, moreTexts the fields of the text-line group's
// edit items after its item (the further lines of a multi-line text), in the group's
// order. Null where the application has no such field.
struct PosLineFields {
  std::vector<DField*> fields;
  DField* text = nullptr;
  std::vector<DField*> moreTexts;
};

struct PosLineHeadItem;

// The layout of app's screen mask and the fields behind its columns. Without a line
// group the layout has no columns. REQUIRES: the mask document is loaded.
QVT_APP_API PosLineLayout BuildPosLineLayout(const QVTApp& app, PosLineFields* fields = nullptr);

// The shown texts of the line system data and line header groups, placed under each
// other in that order: fixed texts and the values of the fields of data items the user's
// level shows (trailing blanks cut). Worker thread: reads the fields.
QVT_APP_API std::vector<PosLineHeadItem> BuildPosLineHeadItems(const QVTApp& app);
