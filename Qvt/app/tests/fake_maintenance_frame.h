// A main frame for the record maintenances under test: it answers the maintenance the
// test made for every entry it is asked to open, records what it was asked, keeps what
// the last start handed over, and runs the start as the GUI thread would when runStarts.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Qvt/app/app_seams.h"
#include "Qvt/app/qvt_verw_called.h"

namespace apptest {

class FakeMaintenanceFrame : public MaintenanceFrame {
 public:
  QVTVerw* OpenMaintenance(const AppRecord& entry) override {
    calls.push_back("open");
    opened = entry.appName;
    return opens;
  }
  QVTVerw* OpenKeyEditor(const AppRecord& entry) override {
    calls.push_back("key editor");
    opened = entry.appName;
    return opens;
  }
  void StartMaintenance(MaintenanceStart start) override {
    static const char* const kKinds[] = {"verwalten", "erfassen", "key editor start"};
    calls.push_back(kKinds[static_cast<int>(start.kind)]);
    started = start.target;
    caller = start.caller;
    resultCode = start.resultCode;
    keyText = start.key != nullptr && start.key->GetKey() != nullptr ? start.key->GetKey() : "<none>";
    if (runStarts) RunMaintenanceStart(std::move(start));
    if (onStart) onStart();
  }

  QVTVerw* opens = nullptr;
  bool runStarts = false;
  std::function<void()> onStart;  // after each start
  std::vector<std::string> calls;
  std::string opened;  // the application of the last entry opened
  QVTVerw* started = nullptr;
  QVTApp* caller = nullptr;
  int resultCode = -1;
  std::string keyText;
};

}  // namespace apptest
