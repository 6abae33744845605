/*
 * Builds the main window's menu bar and tool bar from tables of command numbers and German texts.
 * Each row becomes an action tagged with its command number, or a separator when the number is 0.
 * The tag is what ties an item to its command: FindMenuCommand finds items by it, and
 * BuildMainMenu uses that search itself to adjust items it has just added.
 */
#include "Qvt/mainframe/main_menu.h"

#include "Qvt/frames/app_window.h"
#include "Qvt/frames/job_menus.h"
#include "Qvt/jobs/app_commands.h"
#include "Qvt/mainframe/tile_icon.h"
#include "Qvt/window_list.h"
#include "platform/window/ids.h"

namespace mainframe {
namespace {

struct Item {
  int command;       // 0: separator
  const char* text;  // UTF-8
};

// Returns the pop-up so that the caller can disable it at once; the bar owns it. A tab in an
// item's text puts the key after it in the shortcut column, but no shortcut is registered here.
QMenu* AddPopup(QMenuBar& bar, const char* utf8, std::initializer_list<Item> items) {
  QMenu* menu = bar.addMenu(QString::fromUtf8(utf8));
  for (const Item& item : items) {
    if (item.command == 0) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(QString::fromUtf8(item.text));
    qvtwin::SetCommandId(action, item.command);
  }
  return menu;
}

}  // namespace

void BuildMainMenu(QMenuBar& bar) {
  AddPopup(bar, "&Anwendung",
           {{kCmdOpenApplication, "Ö&ffnen...\tStrg+O"}, {kCmdClose, "Schließen"}, {0, nullptr},
            {kCmdPrint, "&Drucken...\tStrg+P"}, {kCmdPrintPreview, "Sei&tenansicht\tShift+Strg+P"},
            {57606, "Drucker&einrichtung..."}, {0, nullptr}, {57616, "Letzte Datei"}, {0, nullptr},
            {kCmdMacros, "Makros\tStrg+M"}, {kCmdCancelMacro, "Makro abbrechen"}, {0, nullptr},
            {kCmdAppExit, "&Beenden"}});
  // The result is used without a null check, so this must come after the pop-up holding 57616 is
  // added, and that row must stay in the table.
  FindMenuCommand(bar, 57616)->setEnabled(false);
  AddPopup(bar, "&Bearbeiten",
           {{kCmdEditCut, "&Ausschneiden\tStrg+X"}, {kCmdEditCopy, "&Kopieren\tStrg+C"},
            {kCmdEditPaste, "E&infügen\tStrg+V"},
            {0, nullptr}, {kCmdWorkingDate, "Tagesdatum\tStrg+D"}, {kCmdTime, "Aktuelle Uhrzeit\tStrg+Z"},
            {kCmdCalculator, "Rechner\tStrg+R"}});
  // The job pop-ups: filled by the active application window.
  for (const char* text : {"&Listen", "E&xtras", "A&ktionen", "&Druck"}) {
    // Disabling the pop-up also greys its title in the bar, so whoever fills it must enable it
    // again.
    AddPopup(bar, text, {})->setEnabled(false);
  }
  AddPopup(bar, "A&nsicht",
           {{kCmdViewPreview, "&Druckvorschau"}, {kCmdViewToolBar, "&Symbolleiste"},
            {kCmdViewStatusBar, "S&tatusleiste"}, {kCmdViewShowHits, "Trefferanzeige Report"},
            {kCmdViewNavi, "Navigationsfenster"}, {kCmdViewNaviRight, "Navigationsfenster rechts"}});
  // Every command in kCheckedViewCommands needs a row in the pop-up above; one without a row would
  // give a null pointer here.
  for (const int command : kCheckedViewCommands) FindMenuCommand(bar, command)->setCheckable(true);
  AddPopup(bar, kSettingsMenuText, {})->setEnabled(false);
  AddPopup(bar, kWindowMenuText, {{kCmdCloseAll, "Alle &schließen"}, {0, nullptr}});
  AddPopup(bar, "&?", {{kCmdHelpTopics, "&Hilfethemen"}, {0, nullptr}, {kCmdAbout, "Inf&o über qvt..."}});
}

void BuildMainToolBar(QToolBar& bar) {
  struct Button {
    int command;
    const char* tip;
    QColor colour;
    const char* letter;
  };
  const Button utf8Buttons[] = {
      {kCmdOpenApplication, "Anwendung öffnen", QColor(0x1f, 0x5f, 0xa8), "O"},
      {0, nullptr, {}, nullptr},
      {kCmdEditCut, "Ausschneiden", QColor(0xa0, 0x30, 0x30), "X"},
      {kCmdEditCopy, "Kopieren", QColor(0x2e, 0x8b, 0x57), "C"},
      {kCmdEditPaste, "Einfügen", QColor(0xc0, 0x6a, 0x10), "V"},
      {0, nullptr, {}, nullptr},
      {kCmdActivateNavi, "Navigationsfenster", QColor(0x30, 0x50, 0x90), "N"},
      {0, nullptr, {}, nullptr},
      {kCmdPrint, "Drucken", QColor(0x60, 0x60, 0x60), "P"},
      {kCmdAbout, "Info", QColor(0x80, 0x40, 0xa0), "i"},
      {kCmdContextHelp, "Hilfe", QColor(0x20, 0x90, 0x90), "?"},
  };
  bar.setIconSize(QSize(16, 15));
  for (const Button& button : utf8Buttons) {
    if (button.command == 0) {
      bar.addSeparator();
      continue;
    }
    // Qt uses the action's text as its tooltip, so the tip needs no call of its own.
    QAction* action = bar.addAction(TileIcon(button.colour, QString::fromUtf8(button.letter)),
                                    QString::fromUtf8(button.tip));
    qvtwin::SetCommandId(action, button.command);
  }
}

// Searches one level deep and returns the first match, so items in nested submenus are not found.
// Commands only on the tool bar, such as kCmdActivateNavi (32810), give null.
QAction* FindMenuCommand(const QMenuBar& bar, int command) {
  for (QAction* top : bar.actions()) {
    if (top->menu() == nullptr) continue;
    for (QAction* action : top->menu()->actions()) {
      if (qvtwin::CommandId(action) == command) return action;
    }
  }
  return nullptr;
}

}  // namespace mainframe
