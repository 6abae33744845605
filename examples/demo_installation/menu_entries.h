// The demo's entries for the menus of the customers' window: "Listen" and "Aktionen" of
// the application "KD" (jobs 2 and 6 of the application list).
#pragma once

namespace demo {

// Register lines (job, application, program, sub-job, name, form, comment, group, level).
extern const char* const kDemoMenuLines[];

// Registers kDemoMenuLines in the application list; the engine's paths must point at the
// installation.
void RegisterDemoMenuEntries();

}  // namespace demo
