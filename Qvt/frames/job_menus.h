// The main menu's job pop-ups of the active application window: "&Listen", "E&xtras",
// "A&ktionen", "&Druck" and "&Einstellungen" hold the application's jobs of kinds 2, 4,
// 6, 8 and 5, with the commands 500, 600, 800, 900 and 700 upward; each job remembers
// its command. An empty list gives one disabled separator and a greyed item; a window that
// is no longer active leaves the five pop-ups empty and disabled. After every change the application
// object adds its own settings entries to "&Einstellungen". A top-level item that the
// menu lacks is skipped.
//
// Threads: the GUI thread.
#pragma once

#include <QMenuBar>
#include <functional>

#include "Qvt/frames/export.h"
#include "Qvtappl/app/app_record.h"

class WindowApp;

struct JobMenu {
  const char* text;   // the top-level item (1252)
  int kind;           // the application's job kind
  int firstCommand;
};

inline constexpr JobMenu kJobMenus[] = {
    {"&Listen", 2, 500}, {"E&xtras", 4, 600}, {"A&ktionen", 6, 800},
    {"&Druck", 8, 900},  {"&Einstellungen", 5, 700},
};
inline constexpr const char* kSettingsMenuText = "&Einstellungen";

// The main frame's menu bar (null: none) and how the application object refills
// "&Einstellungen" (may be empty).
QVT_FRAMES_API void SetMainMenuBar(QMenuBar* bar, std::function<void(QMenu&)> fillSettings);
QVT_FRAMES_API QMenuBar* MainMenuBar();

// The pop-up of a top-level item with that text (1252); null when there is none.
QVT_FRAMES_API QMenu* FindMainMenuItem(QMenuBar& bar, const char* text);

// Takes every item out of the menu; the items go once the current event is served, since
// the item being triggered may be among them.
QVT_FRAMES_API void ClearMenuLater(QMenu& menu);

// Fills the job pop-ups from the application (null: empties them).
QVT_FRAMES_API void FillJobMenus(QMenuBar& bar, WindowApp* app);
