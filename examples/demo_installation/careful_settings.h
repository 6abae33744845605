// The settings a careful installation gives its users and tables: every user sees the
// tool bar and the status bar, forms go to the print preview, and the program asks
// before it ends; a record maintenance asks before it drops unsaved changes.
#pragma once

namespace demo {

// Sets "uspreview", "usconfirmexit", "usstatusbar" and "ustoolbar" of every user in "US"
// and "dpcanceledit" of the file parameters ("DP") of the demo's record tables (a record
// is made for a table that has none). The engine's paths must point at the installation.
void WriteCarefulSettings();

}  // namespace demo
