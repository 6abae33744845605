// The record maintenance as scripts reach it: the operations a script calls on the
// application it holds (DVAppServer), answered for a maintenance. The maintenance owns one
// and hands it out as its script server; the face keeps what only scripts make (the forms
// and info lists they opened, so that a stale handle answers an error instead of being
// called through) and works everything else through the maintenance's parts and
// collaborators it is handed and the narrow context below.
//
// Threads: every operation runs on the worker that runs the script; what needs a window
// goes to the main frame as a call-back.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "Qvt/app/export.h"
#include "Qvtappl/app/dv_app_server.h"
#include "Qvtappl/tools/tools_string.h"

class AppPages;
class AppParameters;
class AppWindowLink;
class CalledMaintenances;
class GuiTaskRunner;
class MaintenanceDocuments;
class MaintenanceLines;
class QVTApp;
class QVTVerw;
class RecordLinkStack;
struct AppRecord;
struct ScriptFormArgs;
namespace qvtdocs {
class DocumentOperations;
}

// What the script face needs of the maintenance beyond its pages, parameters, record-link
// stack and the collaborators it is handed. Operations of the same name and form as in
// the other collaborators' contexts mean the same.
class ScriptContext {
 public:
  // The application the program's form runner and info-list maker work for.
  virtual QVTApp& Application() = 0;
  // The main frame as the runner of GUI-thread tasks, null without one.
  virtual GuiTaskRunner* MainFrameRunner() const = 0;
  // The maintenance's window (the one the line items redraw in), null without one.
  virtual AppWindowLink* AppWindow() const = 0;
  // The maintenance's own window (disabled while a sub-maintenance runs), null without one.
  virtual AppWindowLink* OwnWindow() const = 0;
  // The mask at place (1 the main mask, 2 the positions), null without one.
  virtual QVTMask* MaskAt(std::int32_t place) const = 0;
  // The document operations of a document application, null for others.
  virtual qvtdocs::DocumentOperations* DocumentOperations() = 0;
  virtual std::int32_t GetAppMode() const = 0;
  virtual void SetAppMode(std::int32_t mode) = 0;
  // The kind of application (verwkind).
  virtual std::int32_t AppKind() const = 0;
  // Modes 1 to 7 (the head is edited), and mode 1 (key entry).
  virtual bool IsEditMode() const = 0;
  virtual bool IsEnterMode() const = 0;
  // The application base's chain to another application.
  virtual int ChainApplication(int job, int subJob, SString application, SString program, SString keyText) = 0;
  // The booking of one line, or of the lines from line on, by the document's rule.
  virtual int BookLine(int line, bool reverse) = 0;
  virtual void BookLines(int from, bool reverse) = 0;
  // The application list entry of name; false when there is none.
  virtual bool FindAppEntry(const CString& name, AppRecord& entry) = 0;
  // Opens and starts the key editor of application (nonzero when it started); with wait,
  // waits for the user's choice.
  virtual int StartKeyEditorFor(const CString& application, bool wait) = 0;

 protected:
  ~ScriptContext() = default;
};

class QVT_APP_API MaintenanceScript final : public DVAppServer {
 public:
  MaintenanceScript(ScriptContext& context, AppPages& pages, AppParameters& parameters, RecordLinkStack& links,
                    CalledMaintenances& called, MaintenanceDocuments& documents, MaintenanceLines& lines)
      : context_(context),
        pages_(pages),
        parameters_(parameters),
        links_(links),
        called_(called),
        documents_(documents),
        lines_(lines) {}
  MaintenanceScript(const MaintenanceScript&) = delete;
  MaintenanceScript& operator=(const MaintenanceScript&) = delete;
  ~MaintenanceScript() = default;

  // What the application base answers for every application: the chain and the counter's
  // lock.
  int DVAppChain(int job, int subJob, SString application, SString program, SString keyText) override;
  int DVAppBNLock() override;
  int DVAppBNUnlock() override;

  // ---- the document's lines (script_lines.cpp) ----
  // Each answers the current line afterwards, 0 while no lines are edited. n: -1 saves and
  // stays, 1 saves and moves on, 0 saves only.
  int DVAppPosSave(int line) override;
  int DVAppPosInsert() override;
  // The booking of one line, or of the lines from line on, by the document's rule.
  int DVAppPosBuchen(int line, int reverse) override;
  int DVAppBelegPosBuchen(int line, int reverse) override;
  int DVAppPosDelete() override;
  int DVAppPosCsrDown() override;
  int DVAppPosCsrUp() override;
  // Line n current (bounded to the lines and the new line behind them); answers n.
  int DVAppPosGoto(int line) override;
  int DVAppPosAll() override;
  // 1 when the controls were refreshed: the head's only in modes 1 to 7, the lines' only
  // outside them and while "__silent" holds 0.
  int DVAppRefreshBaseControls() override;
  int DVAppRefreshPosControls() override;

  // ---- info lists through the program's maker (script_info_lists.cpp) ----
  // A handle this maintenance did not make, or released already, answers -1 (an empty
  // name for the browse name).
  DVAppFinfoDlg* DVAppFinfoCreate(QVTMask* mask, QVTDVKey* from, int keyNumber, QVTDVKey* to,
                                  SString text) override;
  SString DVAppFinfoSetBrowseName(DVAppFinfoDlg* list, SString name) override;
  // With links already chosen: 1 without opening the list.
  int DVAppFinfoDoModal(DVAppFinfoDlg* list) override;
  int DVAppFinfoGet(DVAppFinfoDlg* list, QVTMask* mask) override;
  int DVAppFinfoRelease(DVAppFinfoDlg* list) override;
  // Lists a script did not release go with the maintenance.
  void DropInfoLists();

  // ---- the sub-maintenance, the key editor and the editor's state (script_verw.cpp) ----
  // The sub-maintenance is held (counted) from create to release, so that one that closed
  // on its own is never reached through a freed pointer; a maintenance that is not this
  // one's sub-maintenance answers an error (-1).
  QVTVerw* DVAppVerwCreate(SString name) override;
  int DVAppVerwalten(QVTVerw* maintenance, QVTDVKey* key) override;
  int DVAppVerwErfassen(QVTVerw* maintenance) override;
  int DVAppVerwGet(QVTVerw* maintenance, QVTMask* mask) override;
  int DVAppVerwRelease(QVTVerw* maintenance) override;
  // Only while a line item is edited (mode 9): the key editor of the application.
  int DVAppKeyEditor(SString application, int number) override;
  // Commands 100 to 209 take the label (cut to the row's 11 characters); 0 always.
  int DVAppSetFunctionkey(int key, SString label) override;
  int DVAppIsBaseEditor() override;
  int DVAppIsBaseKeyRequest() override;

  // ---- documents (script_documents.cpp) ----
  // Document applications with their documents attached; 1 otherwise.
  int DVAppBelegInit(int function) override;
  int DVAppBelegStart(SString& text) override;
  int DVAppBelegSpeichern() override;
  int DVAppBelegDrucken() override;
  int DVAppBelegNummer() override;
  int DVAppBelegNummerAnzeige() override;
  // Reads the document of key 1 text in the sub-maintenance and takes its lines over
  // silently: 1 without a sub-maintenance, the read's answer when it fails, else the
  // take-over's answer; a text longer than the key or a sub-maintenance that keeps no
  // documents answers an error.
  int DVAppBelegLoad(SString& text) override;

  // ---- forms through the program's form runner (script_forms.cpp) ----
  // A form handle that this maintenance did not open, or closed already, answers -1.
  QVTForm* DVAppOpenForm(SString formName, SString title, SString parameterName, SString outputFile,
                         int preview) override;
  int DVAppPrepareSpool(QVTForm* form, SString spoolName, int number) override;
  int DVAppEndSpool(QVTForm* form) override;
  int DVAppOnOutput(QVTForm* form, int outputKind) override;
  int DVAppCloseForm(QVTForm* form) override;
  // Whether the form folder holds a file of that name.
  int DVAppFormExists(SString formName) override;
  static bool FormFileExists(const CString& name);

 private:
  // Runs a form operation on a live form; -1 for another handle or without a runner.
  int RunFormOperation(QVTForm* form, int code, ScriptFormArgs& args);
  bool IsLiveList(DVAppFinfoDlg* list);
  // The most recent record chosen for a script (a sub-maintenance or an info list), read
  // into mask with its key path 1; 1 when nothing was chosen.
  int ReadChosenRecord(QVTMask* mask);

  ScriptContext& context_;
  AppPages& pages_;
  AppParameters& parameters_;
  RecordLinkStack& links_;
  CalledMaintenances& called_;
  MaintenanceDocuments& documents_;
  MaintenanceLines& lines_;
  std::mutex formsMutex_;
  std::vector<QVTForm*> liveForms_;  // guarded by formsMutex_: forms the scripts opened
  std::mutex listsMutex_;
  std::vector<DVAppFinfoDlg*> liveLists_;  // guarded by listsMutex_: info lists the scripts made
};
