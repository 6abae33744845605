// An application whose script operations log their calls ("name args") and, when asked,
// throw as a failing operation does; for the exports' pass-through and ownership tests.
// Its script face answers the window operations; without the face (ownFace false) the
// exports reach it through DvApp's adapter, which chains through ChainApplication.
#pragma once

#include <string>
#include <vector>

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/app/dv_app_server.h"
#include "Qvtcom/store/qvterror.h"

namespace dvapp_test {

class FakeApp : public QVTBaseApp {
 public:
  std::vector<std::string> log;
  bool throwing = false;
  bool ownFace = true;
  std::string browseName = "Suche";
  void* infoList = nullptr;  // what DVAppFinfoCreate answers

  DVAppServer* ScriptServer() override { return ownFace ? &face_ : nullptr; }
  int ChainApplication(int job, int sub, SString a, SString b, SString c) override {
    return Log("Chain " + std::to_string(job) + " " + std::to_string(sub) + " " + Text(a) + Text(b) + Text(c));
  }
  int DVAppSetBelegParameter(DField*, SString value) override { return Log("SetBelegParameter " + Text(value)); }

 private:
  class Face final : public DVAppServer {
   public:
    explicit Face(FakeApp& app) : app_(app) {}
    int DVAppChain(int job, int sub, SString a, SString b, SString c) override {
      return app_.ChainApplication(job, sub, a, b, c);
    }
    int DVAppPosBuchen(int line, int cancel) override {
      return app_.Log("PosBuchen " + std::to_string(line) + " " + std::to_string(cancel));
    }
    int DVAppBelegPosBuchen(int line, int cancel) override {
      return app_.Log("BelegPosBuchen " + std::to_string(line) + " " + std::to_string(cancel));
    }
    int DVAppPosGoto(int line) override { return app_.Log("PosGoto " + std::to_string(line)); }
    DVAppFinfoDlg* DVAppFinfoCreate(QVTMask*, QVTDVKey*, int, QVTDVKey*, SString name) override {
      app_.Log("FinfoCreate " + Text(name));
      return static_cast<DVAppFinfoDlg*>(app_.infoList);
    }
    SString DVAppFinfoSetBrowseName(DVAppFinfoDlg*, SString name) override {
      app_.Log("FinfoSetBrowseName " + Text(name));
      return SString(app_.browseName.c_str());
    }
    QVTVerw* DVAppVerwCreate(SString name) override {
      app_.Log("VerwCreate " + Text(name));
      return nullptr;
    }
    int DVAppKeyEditor(SString name, int n) override { return app_.Log("KeyEditor " + Text(name) + std::to_string(n)); }
    int DVAppSetFunctionkey(int key, SString label) override {
      return app_.Log("SetFunctionkey " + std::to_string(key) + Text(label));
    }
    int DVAppBelegLoad(SString& number) override { return app_.Log("BelegLoad " + Text(number)); }
    int DVAppFormExists(SString name) override { return app_.Log("FormExists " + Text(name)); }
    QVTForm* DVAppOpenForm(SString a, SString, SString, SString, int) override {
      app_.Log("OpenForm " + Text(a));
      return nullptr;
    }
    int DVAppPrepareSpool(QVTForm*, SString text, int) override { return app_.Log("PrepareSpool " + Text(text)); }

   private:
    FakeApp& app_;
  };

  static std::string Text(const SString& s) { return std::string(s.View()); }
  int Log(const std::string& entry) {
    log.push_back(entry);
    if (throwing) throw QVTError("Operation fehlgeschlagen");
    return 7;
  }

  Face face_{*this};
};

}  // namespace dvapp_test
