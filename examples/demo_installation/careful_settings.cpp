#include "examples/demo_installation/careful_settings.h"

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"

namespace demo {
namespace {

constexpr const char* kUserSwitches[] = {"uspreview", "usconfirmexit", "usstatusbar", "ustoolbar"};
constexpr const char* kUserIds[] = {"demo", "gast"};
// The tables whose maintenance asks before unsaved changes are dropped.
constexpr const char* kCarefulTables[] = {"kd", "bk", "ar"};

void SetUserSwitches() {
  QVTMask users(0, nullptr);
  users.Open("US", "", false);
  DField* id = users.FieldLink("usid");
  for (const char* user : kUserIds) {
    *id = user;
    if (users.Read(1, id, 0) != 0) continue;
    for (const char* symbol : kUserSwitches)
      if (DField* field = users.FieldLink(symbol)) *field = "1";
    users.Write();
  }
}

void SetCancelEdit() {
  QVTMask files(0, nullptr);
  files.Open("DP", "", false);
  DField* table = files.FieldLink("dpdatei");
  for (const char* name : kCarefulTables) {
    *table = name;
    if (files.Read(1, table, 0) != 0) {
      files.Invalidate();  // a new record from empty columns
      *files.FieldLink("dpdatei") = name;
    }
    *files.FieldLink("dpcanceledit") = "1";
    files.Write();
  }
}

}  // namespace

void WriteCarefulSettings() {
  SetUserSwitches();
  SetCancelEdit();
}

}  // namespace demo
