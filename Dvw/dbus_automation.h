// The optional session-bus adaptor of the automation interface (built with
// -DQVT_DVW_DBUS=ON, used only with "dvw --automation"): service "de.qvt.DVW", object
// "/Makro", interface "de.qvt.DVW.Makro" with SetDocName(s), DocName() -> s, Run() -> n,
// CreateView() and Quit(). Only the caller's own session bus is used; Run takes the
// canonical path of an existing file only (CDVWDoc::Run).
#pragma once

#include <string>

class CMainFrame;

// Registers one automation document of the frame; false with the reason when the session
// bus or the name is not available.
bool RegisterDvwAutomation(CMainFrame& frame, std::string* error);
