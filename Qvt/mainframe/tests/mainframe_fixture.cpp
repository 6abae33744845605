/*
 * Gives tests a scripted application list and a settings folder of their own. XDG_CONFIG_HOME
 * points to that folder only while the ProfileFolder object lives, so it has to exist before the
 * code under test looks for its settings.
 */
#include "Qvt/mainframe/tests/mainframe_fixture.h"

#include <cstdlib>

namespace mainframetest {

AppRecord Entry(int job, const char* app, int subJob, const char* name) {
  AppRecord entry;
  entry.job = job;
  entry.appName = app;
  entry.subJob = subJob;
  entry.name = name;
  entry.program = name;
  return entry;
}

void FillDemoList(ScriptedSource& source) {
  source.applications = {Entry(1, "ZEIT", 1, "Zeit"), Entry(1, "AUFTRAG", 1, "Auftrag"),
                         Entry(1, "LEER", 1, "auftrag leer")};
  source.entries["AUFTRAG"] = {
      Entry(6, "AUFTRAG", 49, "Abschluss"), Entry(2, "AUFTRAG", 8, "Offene Posten"),
      Entry(8, "AUFTRAG", 31, "Rechnung drucken"), Entry(2, "AUFTRAG", 22, "Umsatzliste"),
      Entry(2, "AUFTRAG", 33, "Verborgen"), Entry(3, "AUFTRAG", 1, "Anderer Auftrag")};
}

ProfileFolder::ProfileFolder() {
  // Copied, since the setenv below may invalidate the string getenv returned.
  if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_ = old;
  setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
}

ProfileFolder::~ProfileFolder() {
  // A variable that was unset before is removed again, not left empty.
  if (saved_) {
    setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace mainframetest
