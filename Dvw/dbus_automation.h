// The automation interface of the workbench on the session bus, offered at every start:
// service "de.qvt.DVW", object "/Makro", interface "de.qvt.DVW.Makro" with SetDocName(s),
// DocName() -> s, Run() -> n, CreateView() and Quit(). Only the caller's own session bus
// is used; Run takes the canonical path of an existing file only (CDVWDoc::Run).
#pragma once

#include <string>

class CMainFrame;

// Registers one automation document of the frame; false with the reason (German) when
// the session bus or the name is not available.
bool RegisterDvwAutomation(CMainFrame& frame, std::string* error);
