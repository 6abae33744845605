// The design canvas's selection menu (popup 0 of menu 180) and command keys: the commands over the selected
// objects, those that need a value behind their dialogs ("Bedingungen setzen",
// "Datentyp für selektierte Objekte", the level prompts). Actions carry their command
// numbers as object names. GUI thread only.
#pragma once

#include <QPoint>
#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace qvtwin {
class Dialog;
}

namespace morvui {

class CMorvView;

// Shows a dialog modally; true for OK. The default runs DoModal.
using RunDialog = std::function<bool(qvtwin::Dialog& dialog)>;

std::unique_ptr<QMenu> MakeSelectionMenu(CMorvView& view, RunDialog run = {});

// Makes the view's context-menu request show the menu at the screen point; exec shows
// it and answers the chosen entry (a test answers; the default is the popup itself).
void ConnectSelectionMenu(CMorvView& view, RunDialog run = {},
                          std::function<QAction*(QMenu& menu, QPoint global)> exec = {});

// The canvas's command keys: copy (Ctrl+C, Ctrl+Insert), cut (Ctrl+X, Shift+Delete),
// paste (Ctrl+V, Shift+Insert, when the clipboard holds objects) and the data type check
// (Ctrl+D), while the view or one of its children has the focus.
void ConnectCanvasKeys(CMorvView& view);

}  // namespace morvui
