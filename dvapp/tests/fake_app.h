// An application whose script operations log their calls ("name args") and, when asked,
// throw as a failing operation does; for the exports' pass-through and ownership tests.
#pragma once

#include <string>
#include <vector>

#include "Qvtappl/app/base_app.h"
#include "Qvtcom/store/qvterror.h"

namespace dvapp_test {

class FakeApp : public QVTBaseApp {
 public:
  std::vector<std::string> log;
  bool throwing = false;
  std::string browseName = "Suche";
  void* infoList = nullptr;  // what DVAppFinfoCreate answers

  int DVAppChain(int job, int sub, SString a, SString b, SString c) override {
    return Log("Chain " + std::to_string(job) + " " + std::to_string(sub) + " " + Text(a) + Text(b) + Text(c));
  }
  int DVAppPosBuchen(int line, int cancel) override {
    return Log("PosBuchen " + std::to_string(line) + " " + std::to_string(cancel));
  }
  int DVAppBelegPosBuchen(int line, int cancel) override {
    return Log("BelegPosBuchen " + std::to_string(line) + " " + std::to_string(cancel));
  }
  int DVAppPosGoto(int line) override { return Log("PosGoto " + std::to_string(line)); }
  DVAppFinfoDlg* DVAppFinfoCreate(QVTMask*, QVTDVKey*, int, QVTDVKey*, SString name) override {
    Log("FinfoCreate " + Text(name));
    return static_cast<DVAppFinfoDlg*>(infoList);
  }
  SString DVAppFinfoSetBrowseName(DVAppFinfoDlg*, SString name) override {
    Log("FinfoSetBrowseName " + Text(name));
    return SString(browseName.c_str());
  }
  QVTVerw* DVAppVerwCreate(SString name) override {
    Log("VerwCreate " + Text(name));
    return nullptr;
  }
  int DVAppKeyEditor(SString name, int n) override { return Log("KeyEditor " + Text(name) + std::to_string(n)); }
  int DVAppSetFunctionkey(int key, SString label) override {
    return Log("SetFunctionkey " + std::to_string(key) + Text(label));
  }
  int DVAppBelegLoad(SString& number) override { return Log("BelegLoad " + Text(number)); }
  int DVAppFormExists(SString name) override { return Log("FormExists " + Text(name)); }
  QVTForm* DVAppOpenForm(SString a, SString, SString, SString, int) override {
    Log("OpenForm " + Text(a));
    return nullptr;
  }
  int DVAppPrepareSpool(QVTForm*, SString text, int) override { return Log("PrepareSpool " + Text(text)); }
  int DVAppSetBelegParameter(DField*, SString value) override { return Log("SetBelegParameter " + Text(value)); }

 private:
  static std::string Text(const SString& s) { return std::string(s.View()); }
  int Log(const std::string& entry) {
    log.push_back(entry);
    if (throwing) throw QVTError("Operation fehlgeschlagen");
    return 7;
  }
};

}  // namespace dvapp_test
