// The layout windows (forms, masks and info lists) inside the designer: the menus
// "&Bearbeiten", "E&infügen", "&Ansicht", "&Dokument" and "&Import" and the design tool
// bar carry the commands of the active layout window's kind, enabled by the window's
// state (current group, selection, mode, clipboard), and each runs the canvas's, the info
// view's or the document's own operation. Dialogs, questions and file prompts go through
// the program's surface. GUI thread only.
#pragma once

#include <map>
#include <vector>

class QAction;
class QMenu;
class QObject;
class QToolBar;

namespace morvui {
class CMorvView;
class CMorvInfoView;
}  // namespace morvui

namespace morvprog {

class CMorvProgram;
class LayoutWindow;

// Which kinds of layout window offer a command.
enum LayoutKinds : unsigned {
  kOfferForm = 1,
  kOfferMask = 2,
  kOfferInfo = 4,
  kOfferCanvas = kOfferForm | kOfferMask,
  kOfferAll = kOfferForm | kOfferMask | kOfferInfo,
};

struct LayoutCommand {
  int id;
  const char* text;  // UTF-8
  const char* menu;  // the menu's title, UTF-8
  unsigned kinds;
  bool checkable;
  const char* shortcut;  // empty: none
  bool toolBar;
};

// Every command of the layout windows, in menu order.
const std::vector<LayoutCommand>& LayoutCommands();

class LayoutWiring {
 public:
  explicit LayoutWiring(CMorvProgram& program);
  ~LayoutWiring();

  // The menus in the frame's menu bar and the design tool bar; after the frame's menus.
  void Attach();

  // Runs the command on the active layout window; false when none is active, its kind
  // has no such command, the command may not run now, or it was cancelled or refused.
  bool Run(int id);
  bool IsEnabled(int id) const;
  bool IsChecked(int id) const;
  // The entry of the command in the menus (the first when it stands in several).
  QAction* Action(int id) const;
  QToolBar* ToolBar() const { return toolBar_; }

  LayoutWindow* ActiveWindow() const;

 private:
  bool Offers(const LayoutWindow& window, int id) const;
  bool RunCanvas(LayoutWindow& window, morvui::CMorvView& view, int id);
  bool RunInfo(LayoutWindow& window, morvui::CMorvInfoView& view, int id);
  bool RunDocument(LayoutWindow& window, int id);
  bool RunInsert(morvui::CMorvView& view, int id);
  bool TriggerSelectionEntry(morvui::CMorvView& view, int id);
  bool SelectionEntryEnabled(morvui::CMorvView& view, int id) const;
  void UpdateMenus();
  // The chooser's check mark goes when the chooser closes itself.
  void WatchChooser(QObject* chooser);

  CMorvProgram& program_;
  std::vector<QMenu*> menus_;
  QToolBar* toolBar_ = nullptr;
  std::multimap<int, QAction*> actions_;
};

}  // namespace morvprog
