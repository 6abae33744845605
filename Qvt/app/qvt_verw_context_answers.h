// The answers several of the maintenance's context adapters give alike, written once:
// each adapter answers its own collaborator and asks these for what it shares with the
// others.
//
// Threads: those of the adapter that asks.
#pragma once

#include <cstdint>

#include "Qvtappl/tools/tools_string.h"

class CallMeBack;
class DField;
class FieldControl;
class QVTMask;
class QVTVerw;
struct InfoListLookup;

namespace verwanswers {

// The control that has the focus in the maintenance's window; null without a window.
FieldControl* FocusControl(QVTVerw& verw);
// The window message boxes of the maintenance belong to.
CallMeBack* MessageParent(QVTVerw& verw);
// The shell's beep for a refused key or command.
void Refuse();
// A numbered message of the shell, with its argument.
void ShowNumbered(int n, const CString& argument);
// Switches the mask window to page.
void ShowPage(QVTVerw& verw, int page);
// Reads the whole file set's change into mask's fields again.
void Recalc(QVTVerw& verw, QVTMask* mask);
// The mask's name in the file set: its alias, else its own name.
CString MaskName(QVTVerw& verw, QVTMask* mask);
// Prints the record shown with the form of the record form print.
void PrintRecordForm(QVTVerw& verw, bool preview);
// The application's symbol of that name; null when there is none.
DField* AppSymbol(QVTVerw& verw, const char* symbol);
// Runs the info list of a look-up; false when none ran or nothing was chosen.
bool RunInfoList(QVTVerw& verw, const InfoListLookup& lookup);
// Restarts the function the maintenance runs.
void RestartFunction(QVTVerw& verw);
// Posts a request to the maintenance's worker.
void PostRequest(QVTVerw& verw, int type, int a, std::intptr_t data);

}  // namespace verwanswers
