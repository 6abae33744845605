// AppRecord: one entry of the application list (table "AA"): an application, a program, a
// script, a job of the shell or a menu entry that the runtime program offers and starts,
// with the group and level a user needs to see it. A plain value; texts are 1252 bytes.
// AppRecordList holds the entries a list read appends, owned by the caller.
#pragma once

#include <vector>

#include "Qvtappl/tools/tools_string.h"

struct AppRecord {
  int job = 0;           // the group of entries a list is read for
  CString appName;       // short name of the application, base of the file name
  int subJob = 0;        // the kind of entry: what opening it does
  CString program;       // program or command of the entry
  CString name;          // display name
  CString form;          // form, parameter or argument text
  CString group;         // the group number as text
  int level = 0;         // level a user needs in the entry's group
  CString comment;
  CString fileName;      // application name + ".DB"
  int commandId = 0;     // a menu's command number; 0 when read
  int shortcutId = 0;    // number by which a shortcut opens the entry; 0 for none

  int Job() const { return job; }
  int SubJob() const { return subJob; }
  bool operator==(const AppRecord&) const = default;
};

using AppRecordList = std::vector<AppRecord>;
