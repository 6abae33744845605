// The defaults of the script-facing interfaces: each answers "not supported".
#include "Qvtappl/app/dv_app_server.h"

#include "Qvtappl/program/main_window.h"

namespace {
// Supplies the fixed answers a script gets for operations that an application or report class does
// not override. These bodies ignore their arguments and keep no state, so they can be called in
// any order and from any thread. The kind of answer follows from the return type, with one
// exception where -1 would mislead. Only the last function does real work: it passes an
// application-list entry to the main window and hands back the report opened there.
constexpr int kNotSupported = -1;
}  // namespace

int DVAppServer::DVAppChain(int, int, SString, SString, SString) { return kNotSupported; }
int DVAppServer::DVAppPosSave(int) { return kNotSupported; }
int DVAppServer::DVAppPosInsert() { return kNotSupported; }
int DVAppServer::DVAppPosBuchen(int, int) { return kNotSupported; }
int DVAppServer::DVAppBelegPosBuchen(int, int) { return kNotSupported; }
int DVAppServer::DVAppPosDelete() { return kNotSupported; }
int DVAppServer::DVAppPosCsrDown() { return kNotSupported; }
int DVAppServer::DVAppPosCsrUp() { return kNotSupported; }
int DVAppServer::DVAppPosGoto(int) { return kNotSupported; }
int DVAppServer::DVAppPosAll() { return kNotSupported; }
int DVAppServer::DVAppRefreshBaseControls() { return kNotSupported; }
int DVAppServer::DVAppRefreshPosControls() { return kNotSupported; }
// A script that goes on with this null list still gets plain answers from the four defaults below,
// because none of them looks at the list.
DVAppFinfoDlg* DVAppServer::DVAppFinfoCreate(QVTMask*, QVTDVKey*, int, QVTDVKey*, SString) { return nullptr; }
// A text result has no room for -1, so an unsupported call looks the same as an empty browse name.
SString DVAppServer::DVAppFinfoSetBrowseName(DVAppFinfoDlg*, SString) { return SString(); }
int DVAppServer::DVAppFinfoDoModal(DVAppFinfoDlg*) { return kNotSupported; }
int DVAppServer::DVAppFinfoGet(DVAppFinfoDlg*, QVTMask*) { return kNotSupported; }
int DVAppServer::DVAppFinfoRelease(DVAppFinfoDlg*) { return kNotSupported; }
QVTVerw* DVAppServer::DVAppVerwCreate(SString) { return nullptr; }
int DVAppServer::DVAppVerwalten(QVTVerw*, QVTDVKey*) { return kNotSupported; }
int DVAppServer::DVAppVerwErfassen(QVTVerw*) { return kNotSupported; }
int DVAppServer::DVAppVerwGet(QVTVerw*, QVTMask*) { return kNotSupported; }
int DVAppServer::DVAppVerwRelease(QVTVerw*) { return kNotSupported; }
int DVAppServer::DVAppKeyEditor(SString, int) { return kNotSupported; }
int DVAppServer::DVAppSetFunctionkey(int, SString) { return kNotSupported; }
// -1 counts as true in a plain condition, so a caller must compare the value to tell "not
// supported" from yes.
int DVAppServer::DVAppIsBaseEditor() { return kNotSupported; }
int DVAppServer::DVAppIsBaseKeyRequest() { return kNotSupported; }
int DVAppServer::DVAppBelegInit(int) { return kNotSupported; }
// The text is passed by reference but left as the caller filled it; DVAppBelegLoad does the same.
int DVAppServer::DVAppBelegStart(SString&) { return kNotSupported; }
int DVAppServer::DVAppBelegSpeichern() { return kNotSupported; }
int DVAppServer::DVAppBelegDrucken() { return kNotSupported; }
int DVAppServer::DVAppBelegNummer() { return kNotSupported; }
int DVAppServer::DVAppBelegNummerAnzeige() { return kNotSupported; }
int DVAppServer::DVAppBelegLoad(SString&) { return kNotSupported; }
int DVAppServer::DVAppBNLock() { return kNotSupported; }
int DVAppServer::DVAppBNUnlock() { return kNotSupported; }
// 0 rather than -1, since non-zero means that the form exists.
int DVAppServer::DVAppFormExists(SString) { return 0; }
QVTForm* DVAppServer::DVAppOpenForm(SString, SString, SString, SString, int) { return nullptr; }
int DVAppServer::DVAppPrepareSpool(QVTForm*, SString, int) { return kNotSupported; }
int DVAppServer::DVAppEndSpool(QVTForm*) { return kNotSupported; }
int DVAppServer::DVAppOnOutput(QVTForm*, int) { return kNotSupported; }
int DVAppServer::DVAppCloseForm(QVTForm*) { return kNotSupported; }

int DVReportServer::DVReportAddSelection(SString) { return kNotSupported; }
int DVReportServer::DVReportAddSearch(SString) { return kNotSupported; }
int DVReportServer::DVReportAddFormat(SString) { return kNotSupported; }
int DVReportServer::DVReportSetSort(SString) { return kNotSupported; }
int DVReportServer::DVReportAddChange(SString) { return kNotSupported; }
int DVReportServer::DVStartReportDlg() { return kNotSupported; }
int DVReportServer::DVStartReport(int) { return kNotSupported; }
int DVReportServer::DVReportFinished() { return kNotSupported; }

// The entry is tested first because it is passed on by reference. The cast gives null both for a
// missing main window and for one that is no ScriptReportOpener, so one test covers both cases.
DVReportServer* DVAppReportCreate(AppRecord* entry, SString) {
  if (entry == nullptr) return nullptr;
  auto* window = dynamic_cast<ScriptReportOpener*>(GetQVTMainWnd());
  return window != nullptr ? window->OpenScriptReport(*entry) : nullptr;
}
