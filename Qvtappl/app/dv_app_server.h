// The two interfaces through which scripts drive an open application and build reports.
// DVAppServer is what a script holding an application calls: DvApp exports one plain
// function per operation and calls it on the application's script face (the record
// maintenance's) or on its adapter over the application's parts (dvapp/app_script_server.h). DVReportServer is a report that a script fills with selections,
// searches, formats, a sort and changes and then starts; DVAppReportCreate obtains one
// from the program's main window.
//
// Every default answers "not supported" (-1, null, an empty text or 0), so an application
// or report that does not offer an operation answers scripts sensibly. Text arguments
// passed by value belong to the callee. Neither interface is deleted through its own
// pointer (the destructors are protected and not virtual).
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtcom/base/sstring.h"

class DVAppFinfoDlg;
class QVTDVKey;
class QVTForm;
class QVTMask;
class QVTVerw;
struct AppRecord;

class QVTAPPL_API DVAppServer {
 public:
  // 1: chain to another application.
  virtual int DVAppChain(int, int, SString, SString, SString);
  // 2-12: the position lines of a document.
  virtual int DVAppPosSave(int line);
  virtual int DVAppPosInsert();
  virtual int DVAppPosBuchen(int line, int cancel);
  virtual int DVAppBelegPosBuchen(int line, int cancel);
  virtual int DVAppPosDelete();
  virtual int DVAppPosCsrDown();
  virtual int DVAppPosCsrUp();
  virtual int DVAppPosGoto(int line);
  virtual int DVAppPosAll();
  virtual int DVAppRefreshBaseControls();
  virtual int DVAppRefreshPosControls();
  // 13-17: an info list over a mask.
  virtual DVAppFinfoDlg* DVAppFinfoCreate(QVTMask* mask, QVTDVKey* from, int, QVTDVKey* to,
                                          SString browseName);
  // The browse name in use.
  virtual SString DVAppFinfoSetBrowseName(DVAppFinfoDlg* list, SString name);
  virtual int DVAppFinfoDoModal(DVAppFinfoDlg* list);
  virtual int DVAppFinfoGet(DVAppFinfoDlg* list, QVTMask* mask);
  virtual int DVAppFinfoRelease(DVAppFinfoDlg* list);
  // 18-22: a record maintenance.
  virtual QVTVerw* DVAppVerwCreate(SString name);
  virtual int DVAppVerwalten(QVTVerw* maintenance, QVTDVKey* key);
  virtual int DVAppVerwErfassen(QVTVerw* maintenance);
  virtual int DVAppVerwGet(QVTVerw* maintenance, QVTMask* mask);
  virtual int DVAppVerwRelease(QVTVerw* maintenance);
  // 23-26: key editor, function keys, the head editor's state.
  virtual int DVAppKeyEditor(SString, int);
  virtual int DVAppSetFunctionkey(int key, SString text);
  virtual int DVAppIsBaseEditor();
  virtual int DVAppIsBaseKeyRequest();
  // 27-35: the document operations.
  virtual int DVAppBelegInit(int);
  virtual int DVAppBelegStart(SString& text);
  virtual int DVAppBelegSpeichern();
  virtual int DVAppBelegDrucken();
  virtual int DVAppBelegNummer();
  virtual int DVAppBelegNummerAnzeige();
  virtual int DVAppBelegLoad(SString& text);
  virtual int DVAppBNLock();
  virtual int DVAppBNUnlock();
  // 36-41: form printing. DVAppFormExists answers non-zero for an existing form.
  virtual int DVAppFormExists(SString formName);
  virtual QVTForm* DVAppOpenForm(SString, SString, SString, SString, int);
  virtual int DVAppPrepareSpool(QVTForm* form, SString, int);
  virtual int DVAppEndSpool(QVTForm* form);
  virtual int DVAppOnOutput(QVTForm* form, int);
  virtual int DVAppCloseForm(QVTForm* form);

 protected:
  DVAppServer() = default;
  DVAppServer(const DVAppServer&) = default;
  DVAppServer& operator=(const DVAppServer&) = default;
  ~DVAppServer() = default;
};

class QVTAPPL_API DVReportServer {
 public:
  virtual int DVReportAddSelection(SString text);
  virtual int DVReportAddSearch(SString text);
  virtual int DVReportAddFormat(SString text);
  virtual int DVReportSetSort(SString text);
  virtual int DVReportAddChange(SString text);
  virtual int DVStartReportDlg();
  virtual int DVStartReport(int mode);
  // The caller's last call: the report ends itself.
  virtual int DVReportFinished();

 protected:
  DVReportServer() = default;
  DVReportServer(const DVReportServer&) = default;
  DVReportServer& operator=(const DVReportServer&) = default;
  ~DVReportServer() = default;
};

// The program's main window as it opens the script report dialog of an application-list
// entry: a program whose main window can derives it from this. Any thread; null when
// the entry may not be used or no dialog could be opened.
class ScriptReportOpener {
 public:
  virtual DVReportServer* OpenScriptReport(const AppRecord& entry) = 0;

 protected:
  ~ScriptReportOpener() = default;
};

// The report of an application-list entry, made by the program's main window
// (ScriptReportOpener); null for a null entry and when no main window that opens reports
// is registered.
// The text is not used. The caller ends the report with DVReportFinished.
QVTAPPL_API DVReportServer* DVAppReportCreate(AppRecord* entry, SString text);
