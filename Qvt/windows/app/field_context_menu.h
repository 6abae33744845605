// The right-click menu of a mask field's edit part: the program's own, in German, with the
// commands and shortcuts of the application's "&Bearbeiten" menu, in place of Qt's
// standard menu (whose undo on Strg+Z would stand beside the program's "Aktuelle Uhrzeit"
// on the same key; a mask field has no undo). Each entry runs the field's own clipboard
// command (cut, copy, paste), so a paste is stored as the field stores it.
#pragma once

#include <memory>

#include "Qvt/windows/app/export.h"

class FieldControl;
class QLineEdit;
class QMenu;
class QPoint;

// The menu for edit, whose clipboard commands field runs; entries that cannot run now
// (nothing selected, an empty clipboard, a locked field) are disabled.
QVT_APPUI_API std::unique_ptr<QMenu> MakeFieldContextMenu(QLineEdit& edit, FieldControl& field);

// Shows that menu at a screen position and runs the chosen entry.
QVT_APPUI_API void ShowFieldContextMenu(QLineEdit& edit, FieldControl& field, const QPoint& at);
