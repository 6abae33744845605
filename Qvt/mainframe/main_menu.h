// The main frame's menu 128 and tool bar 128: the items carry their command numbers
// (qvtwin::CommandId); the job pop-ups stay empty and disabled until an application
// window fills them, "&Einstellungen" until the application object does.
#pragma once

#include <QMenuBar>
#include <QToolBar>

#include "Qvt/jobs/app_commands.h"
#include "Qvt/mainframe/export.h"

namespace mainframe {

using ::kCmdOpenApplication;
inline constexpr int kCmdViewPreview = 32775;
inline constexpr int kCmdViewShowHits = 32808;
inline constexpr int kCmdViewNavi = 32809;
inline constexpr int kCmdActivateNavi = 32810;
inline constexpr int kCmdViewNaviRight = 32811;
inline constexpr int kCmdViewToolBar = 59392;
inline constexpr int kCmdViewStatusBar = 59393;
inline constexpr int kCmdAppExit = 57665;
inline constexpr int kCmdAbout = 57664;
inline constexpr int kCmdContextHelp = 57669;
inline constexpr int kCmdHelp = 57670;  // F1
inline constexpr int kCmdHelpTopics = 57667;

// The view commands whose items show their setting as a check mark.
inline constexpr int kCheckedViewCommands[] = {kCmdViewPreview, kCmdViewToolBar, kCmdViewStatusBar,
                                               kCmdViewShowHits, kCmdViewNavi, kCmdViewNaviRight};

QVT_MAINFRAME_API void BuildMainMenu(QMenuBar& bar);
QVT_MAINFRAME_API void BuildMainToolBar(QToolBar& bar);

// The item of a command in the bar's pop-ups; null when there is none.
QVT_MAINFRAME_API QAction* FindMenuCommand(const QMenuBar& bar, int command);

}  // namespace mainframe
