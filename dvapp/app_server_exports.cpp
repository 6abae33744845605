// The application window operations: each export hands its arguments to the operation of
// the same name of the application's script server (its own face or dvapp's adapter,
// app_script_server.h). Objects are checked
// against the live table first; an unknown application or handle answers -1 (none for a
// handle result) without calling anything. The reversal exports are the booking
// operations with 1.
#include <cstdint>

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/app/dv_app_server.h"
#include "dvapp/app_script_server.h"
#include "dvapp/call_form.h"

namespace {

using dvapp::Kind;
using dvapp::OwnedText;
using dvapp::App;
using dvapp::Mask;
using dvapp::kNoObject;

// Runs call on the application's server; -1 for an unknown application.
template <typename Call>
std::int32_t OnServer(std::int32_t app, Call&& call) {
  QVTBaseApp* application = App(app);
  if (application == nullptr) return kNoObject;
  // The adapter holds no more than a reference to the application, so building one per call is
  // cheap. The server chosen below may be this local, so it must not be kept after the call.
  dvapp::AppScriptServer plain(*application);
  DVAppServer& server = dvapp::ScriptServerOf(*application, plain);
  return call(server);
}

// Runs call with the handle of kind; -1 for an unknown application or handle.
template <typename T, typename Call>
std::int32_t WithHandle(std::int32_t app, std::int32_t handle, Kind kind, Call&& call) {
  // Application and handle are both resolved before the server is chosen, so a dead handle never
  // reaches an operation. T and kind must be named to match, such as QVTForm with kForm: nothing
  // in this template ties one to the other.
  QVTBaseApp* application = App(app);
  T* object = dvapp::ResolveAs<T>(handle, kind);
  if (application == nullptr || object == nullptr) return kNoObject;
  dvapp::AppScriptServer plain(*application);
  DVAppServer& server = dvapp::ScriptServerOf(*application, plain);
  return call(server, object);
}

}  // namespace

DVAPP_EXPORT std::int32_t DVAppChain(std::int32_t app, std::int32_t job, std::int32_t subJob, DVStrArg appName,
                                     DVStrArg program, DVStrArg keyText) {
  const OwnedText name(appName), prog(program), key(keyText);
  // The lambda may capture the locals by reference because OnServer runs it before this export
  // returns. Copy gives the server strings of its own.
  return OnServer(app, [&](DVAppServer& s) { return s.DVAppChain(job, subJob, name.Copy(), prog.Copy(), key.Copy()); });
}

DVAPP_EXPORT std::int32_t DVAppPosSave(std::int32_t app, std::int32_t line) {
  // The line number goes on unchecked; which lines exist is the server's matter, here and in the
  // other line operations.
  return OnServer(app, [&](DVAppServer& s) { return s.DVAppPosSave(line); });
}
DVAPP_EXPORT std::int32_t DVAppPosInsert(std::int32_t app) {
  return OnServer(app, [](DVAppServer& s) { return s.DVAppPosInsert(); });
}
DVAPP_EXPORT std::int32_t DVAppPosBuchen(std::int32_t app, std::int32_t line) {
  // The 0 books. DVAppPosStorno calls the same operation with 1, so a change to the operation
  // affects both exports.
  return OnServer(app, [&](DVAppServer& s) { return s.DVAppPosBuchen(line, 0); });
}
DVAPP_EXPORT std::int32_t DVAppPosStorno(std::int32_t app, std::int32_t line) {
  return OnServer(app, [&](DVAppServer& s) { return s.DVAppPosBuchen(line, 1); });
}
DVAPP_EXPORT std::int32_t DVAppBelegPosBuchen(std::int32_t app, std::int32_t line) {
  // A separate operation from DVAppPosBuchen, with the same pairing: 0 here, 1 in
  // DVAppBelegPosStorno.
  return OnServer(app, [&](DVAppServer& s) { return s.DVAppBelegPosBuchen(line, 0); });
}
DVAPP_EXPORT std::int32_t DVAppBelegPosStorno(std::int32_t app, std::int32_t line) {
  return OnServer(app, [&](DVAppServer& s) { return s.DVAppBelegPosBuchen(line, 1); });
}
DVAPP_EXPORT std::int32_t DVAppPosDelete(std::int32_t app) {
  // The call names no line, so the server decides which one is deleted.
  return OnServer(app, [](DVAppServer& s) { return s.DVAppPosDelete(); });
}
DVAPP_EXPORT std::int32_t DVAppPosCsrDown(std::int32_t app) {
  return OnServer(app, [](DVAppServer& s) { return s.DVAppPosCsrDown(); });
}
DVAPP_EXPORT std::int32_t DVAppPosCsrUp(std::int32_t app) {
  return OnServer(app, [](DVAppServer& s) { return s.DVAppPosCsrUp(); });
}
DVAPP_EXPORT std::int32_t DVAppPosGoto(std::int32_t app, std::int32_t line) {
  return OnServer(app, [&](DVAppServer& s) { return s.DVAppPosGoto(line); });
}
DVAPP_EXPORT std::int32_t DVAppPosAll(std::int32_t app) {
  return OnServer(app, [](DVAppServer& s) { return s.DVAppPosAll(); });
}
DVAPP_EXPORT std::int32_t DVAppRefreshBaseControls(std::int32_t app) {
  return OnServer(app, [](DVAppServer& s) { return s.DVAppRefreshBaseControls(); });
}
DVAPP_EXPORT std::int32_t DVAppRefreshPosControls(std::int32_t app) {
  return OnServer(app, [](DVAppServer& s) { return s.DVAppRefreshPosControls(); });
}

// ---- info lists

// The end key may be none (0); a non-zero id must name a live key.
DVAPP_EXPORT std::int32_t DVAppFinfoCreate(std::int32_t app, std::int32_t mask, std::int32_t fromKey,
                                           std::int32_t keyNumber, std::int32_t toKey, DVStrArg browseName) {
  const OwnedText name(browseName);
  // The lookups are written out because WithHandle takes one handle and answers -1, while this
  // export resolves three and must answer 0 for no list.
  QVTBaseApp* application = App(app);
  auto* m = dvapp::ResolveAs<QVTMask>(mask, Kind::kMask);
  auto* from = dvapp::ResolveAs<QVTDVKey>(fromKey, Kind::kKey);
  auto* to = dvapp::ResolveAs<QVTDVKey>(toKey, Kind::kKey);
  // An end key of 0 passes without an object, but an end key of 7 that is not live ends the call:
  // a dead key must not be taken for none.
  if (application == nullptr || m == nullptr || from == nullptr || (toKey != 0 && to == nullptr)) return 0;
  dvapp::AppScriptServer plain(*application);
  DVAppServer& server = dvapp::ScriptServerOf(*application, plain);
  // The registered number stands for the dialog in the other info-list exports until
  // DVAppFinfoRelease takes it back.
  return dvapp::Register(Kind::kInfoList, server.DVAppFinfoCreate(m, from, keyNumber, to, name.Copy()));
}

// Always 0; the browse name in use arrives in the text out.
DVAPP_EXPORT std::int32_t DVAppFinfoSetBrowseName(std::int32_t app, std::int32_t list, DVStrArg name,
                                                  SString* inUse) {
  const OwnedText text(name);
  // Checked before the server is asked, so without a place for the answer the browse name is not
  // changed either.
  if (inUse == nullptr) return kNoObject;
  return WithHandle<DVAppFinfoDlg>(app, list, Kind::kInfoList, [&](DVAppServer& s, DVAppFinfoDlg* dlg) {
    // The 0 below stands once the application and the list are known, whatever name comes back.
    // For an unknown one the answer is -1 and the text out keeps its content.
    const SString answer = s.DVAppFinfoSetBrowseName(dlg, text.Copy());
    inUse->DirectAssign(answer);
    return 0;
  });
}
DVAPP_EXPORT std::int32_t DVAppFinfoDoModal(std::int32_t app, std::int32_t list) {
  return WithHandle<DVAppFinfoDlg>(app, list, Kind::kInfoList,
                                   [](DVAppServer& s, DVAppFinfoDlg* dlg) { return s.DVAppFinfoDoModal(dlg); });
}
DVAPP_EXPORT std::int32_t DVAppFinfoGet(std::int32_t app, std::int32_t list, std::int32_t mask) {
  auto* m = dvapp::ResolveAs<QVTMask>(mask, Kind::kMask);
  // The mask is resolved here because WithHandle looks after the list only. It is required, unlike
  // the key of DVAppVerwalten.
  if (m == nullptr) return kNoObject;
  return WithHandle<DVAppFinfoDlg>(app, list, Kind::kInfoList,
                                   [&](DVAppServer& s, DVAppFinfoDlg* dlg) { return s.DVAppFinfoGet(dlg, m); });
}
DVAPP_EXPORT std::int32_t DVAppFinfoRelease(std::int32_t app, std::int32_t list) {
  return WithHandle<DVAppFinfoDlg>(app, list, Kind::kInfoList, [](DVAppServer& s, DVAppFinfoDlg* dlg) {
    // The number is dropped before the dialog is released; the other order would leave the table
    // naming a dialog that is gone. It is dropped whatever the release answers, so the script
    // cannot try again with the same number.
    dvapp::Forget(dlg);
    return s.DVAppFinfoRelease(dlg);
  });
}

// ---- sub-maintenances and key editor

DVAPP_EXPORT std::int32_t DVAppVerwCreate(std::int32_t app, DVStrArg appName) {
  const OwnedText name(appName);
  QVTBaseApp* application = App(app);
  // 0 means no maintenance. OnServer would answer -1 here, which a script could take for a handle.
  if (application == nullptr) return 0;
  dvapp::AppScriptServer plain(*application);
  DVAppServer& server = dvapp::ScriptServerOf(*application, plain);
  return dvapp::Register(Kind::kMaintenance, server.DVAppVerwCreate(name.Copy()));
}
// The key may be none (0).
DVAPP_EXPORT std::int32_t DVAppVerwalten(std::int32_t app, std::int32_t verw, std::int32_t key) {
  auto* k = dvapp::ResolveAs<QVTDVKey>(key, Kind::kKey);
  // Key 0 goes on as none, while a non-zero key that is not live stops here, before the
  // maintenance is looked up.
  if (key != 0 && k == nullptr) return kNoObject;
  return WithHandle<QVTVerw>(app, verw, Kind::kMaintenance,
                             [&](DVAppServer& s, QVTVerw* v) { return s.DVAppVerwalten(v, k); });
}
DVAPP_EXPORT std::int32_t DVAppVerwErfassen(std::int32_t app, std::int32_t verw) {
  return WithHandle<QVTVerw>(app, verw, Kind::kMaintenance,
                             [](DVAppServer& s, QVTVerw* v) { return s.DVAppVerwErfassen(v); });
}
DVAPP_EXPORT std::int32_t DVAppVerwGet(std::int32_t app, std::int32_t verw, std::int32_t mask) {
  auto* m = dvapp::ResolveAs<QVTMask>(mask, Kind::kMask);
  // Without a live mask there is nowhere to put the record, so the server is not asked.
  if (m == nullptr) return kNoObject;
  return WithHandle<QVTVerw>(app, verw, Kind::kMaintenance,
                             [&](DVAppServer& s, QVTVerw* v) { return s.DVAppVerwGet(v, m); });
}
DVAPP_EXPORT std::int32_t DVAppVerwRelease(std::int32_t app, std::int32_t verw) {
  return WithHandle<QVTVerw>(app, verw, Kind::kMaintenance, [](DVAppServer& s, QVTVerw* v) {
    // As with the info list, the number goes first and the object second, and the number is gone
    // whatever the server answers.
    dvapp::Forget(v);
    return s.DVAppVerwRelease(v);
  });
}
DVAPP_EXPORT std::int32_t DVAppKeyEditor(std::int32_t app, DVStrArg appName, std::int32_t n) {
  const OwnedText name(appName);
  return OnServer(app, [&](DVAppServer& s) { return s.DVAppKeyEditor(name.Copy(), n); });
}
DVAPP_EXPORT std::int32_t DVAppSetFunctionkey(std::int32_t app, std::int32_t key, DVStrArg label) {
  const OwnedText text(label);
  return OnServer(app, [&](DVAppServer& s) { return s.DVAppSetFunctionkey(key, text.Copy()); });
}
DVAPP_EXPORT std::int32_t DVAppIsBaseEditor(std::int32_t app) {
  // An unknown application answers -1 here and in DVAppIsBaseKeyRequest, not 0 as in IsText, so a
  // script must rule that out before it reads the answer as yes or no.
  return OnServer(app, [](DVAppServer& s) { return s.DVAppIsBaseEditor(); });
}
DVAPP_EXPORT std::int32_t DVAppIsBaseKeyRequest(std::int32_t app) {
  return OnServer(app, [](DVAppServer& s) { return s.DVAppIsBaseKeyRequest(); });
}

// ---- documents

DVAPP_EXPORT std::int32_t DVAppBelegInit(std::int32_t app, std::int32_t function) {
  return OnServer(app, [&](DVAppServer& s) { return s.DVAppBelegInit(function); });
}
DVAPP_EXPORT std::int32_t DVAppBelegStart(std::int32_t app, SString* text) {
  // The server gets the caller's own string by reference and can change it, so null has to be
  // refused first. DVAppBelegLoad hands over a copy instead.
  if (text == nullptr) return kNoObject;
  return OnServer(app, [&](DVAppServer& s) { return s.DVAppBelegStart(*text); });
}
DVAPP_EXPORT std::int32_t DVAppBelegSpeichern(std::int32_t app) {
  return OnServer(app, [](DVAppServer& s) { return s.DVAppBelegSpeichern(); });
}
DVAPP_EXPORT std::int32_t DVAppBelegDrucken(std::int32_t app) {
  return OnServer(app, [](DVAppServer& s) { return s.DVAppBelegDrucken(); });
}
DVAPP_EXPORT std::int32_t DVAppBelegNummer(std::int32_t app) {
  return OnServer(app, [](DVAppServer& s) { return s.DVAppBelegNummer(); });
}
DVAPP_EXPORT std::int32_t DVAppBelegNummerAnzeige(std::int32_t app) {
  return OnServer(app, [](DVAppServer& s) { return s.DVAppBelegNummerAnzeige(); });
}
// The document number is read only: the operation works on the export's own copy.
DVAPP_EXPORT std::int32_t DVAppBelegLoad(std::int32_t app, DVStrArg number) {
  const OwnedText text(number);
  SString key = text.Copy();
  return OnServer(app, [&](DVAppServer& s) { return s.DVAppBelegLoad(key); });
}
DVAPP_EXPORT std::int32_t DVAppBNLock(std::int32_t app) {
  // The adapter lasts for this one call, yet the lock outlives it: without a script face of its
  // own the application keeps the lock in its parameters, where DVAppBNUnlock finds it again
  // through a new adapter.
  return OnServer(app, [](DVAppServer& s) { return s.DVAppBNLock(); });
}
DVAPP_EXPORT std::int32_t DVAppBNUnlock(std::int32_t app) {
  return OnServer(app, [](DVAppServer& s) { return s.DVAppBNUnlock(); });
}

// ---- forms

DVAPP_EXPORT std::int32_t DVAppFormExists(std::int32_t app, DVStrArg formName) {
  const OwnedText name(formName);
  // Only the name is asked about; no handle is made, so there is nothing to close afterwards.
  return OnServer(app, [&](DVAppServer& s) { return s.DVAppFormExists(name.Copy()); });
}
DVAPP_EXPORT std::int32_t DVAppOpenForm(std::int32_t app, DVStrArg a, DVStrArg b, DVStrArg c, DVStrArg d,
                                        std::int32_t n) {
  const OwnedText t1(a), t2(b), t3(c), t4(d);
  QVTBaseApp* application = App(app);
  // The result is a form handle, so an unknown application answers 0 and not the -1 of OnServer.
  if (application == nullptr) return 0;
  dvapp::AppScriptServer plain(*application);
  DVAppServer& server = dvapp::ScriptServerOf(*application, plain);
  // The spool and output exports below take this number, and it stays valid for them until
  // DVAppCloseForm.
  return dvapp::Register(Kind::kForm, server.DVAppOpenForm(t1.Copy(), t2.Copy(), t3.Copy(), t4.Copy(), n));
}
DVAPP_EXPORT std::int32_t DVAppPrepareSpool(std::int32_t app, std::int32_t form, DVStrArg text, std::int32_t n) {
  const OwnedText t(text);
  // The form is resolved again on each call, so a number that has been closed ends in -1 instead
  // of reaching the server.
  return WithHandle<QVTForm>(app, form, Kind::kForm,
                             [&](DVAppServer& s, QVTForm* f) { return s.DVAppPrepareSpool(f, t.Copy(), n); });
}
DVAPP_EXPORT std::int32_t DVAppEndSpool(std::int32_t app, std::int32_t form) {
  return WithHandle<QVTForm>(app, form, Kind::kForm, [](DVAppServer& s, QVTForm* f) { return s.DVAppEndSpool(f); });
}
DVAPP_EXPORT std::int32_t DVAppOnOutput(std::int32_t app, std::int32_t form, std::int32_t kind) {
  return WithHandle<QVTForm>(app, form, Kind::kForm,
                             [&](DVAppServer& s, QVTForm* f) { return s.DVAppOnOutput(f, kind); });
}
DVAPP_EXPORT std::int32_t DVAppCloseForm(std::int32_t app, std::int32_t form) {
  return WithHandle<QVTForm>(app, form, Kind::kForm, [](DVAppServer& s, QVTForm* f) {
    // The form leaves the table while it still exists and is closed after that, so no later call
    // can resolve the number to a closed form.
    dvapp::Forget(f);
    return s.DVAppCloseForm(f);
  });
}
