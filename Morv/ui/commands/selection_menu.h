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

// What the canvas's search and test generation keys ask of the program: the document
// search with its dialog (Ctrl+F), the next hit (F3, only while the document has hits)
// and the test generation after the data type check (Ctrl+T; without a hook the
// document generates itself).
struct CanvasKeyHooks {
  std::function<void()> search;
  std::function<void()> nextHit;
  std::function<void()> testGenerate;
};

// The canvas's command keys: copy (Ctrl+C, Ctrl+Insert), cut (Ctrl+X, Shift+Delete),
// paste (Ctrl+V, Shift+Insert, when the clipboard holds objects), the data type check
// (Ctrl+D), search (Ctrl+F), next hit (F3) and test generation (Ctrl+T), while the view
// or one of its children has the focus; other windows (the script editor's own Ctrl+F
// and F3) never see them.
void ConnectCanvasKeys(CMorvView& view, CanvasKeyHooks hooks = {});

}  // namespace morvui
