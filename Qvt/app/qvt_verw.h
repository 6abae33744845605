// QVTVerw: the record maintenance, the running application every application window of
// the runtime program is: the user finds records by key, enters, changes, saves, deletes
// and prints them; scripts start it to maintain or enter one record and get it back, and
// it serves as the key editor that picks a record for a caller.
//
// This file holds its spine: construction, the choice of the function (kind 1 plain,
// 2 documents, 3 other functions), the modes and the dispatch of commands per mode, the
// function-key lists, the start operations (run on the GUI thread as the main frame's
// MaintenanceFrame::StartMaintenance), the requests of its worker and how it ends and hands its
// result to the application that started it. The work of the single modes is done by the
// operations of the later sections (record entry, key editor, presets) and by the
// maintenance's collaborators: the documents (modes 4, 5, 12; Documents()) and the line
// items (modes 9 to 11, 16, 17; Lines()).
//
// Threads: the start operations, CloseMaintenance and Close on the GUI thread; requests,
// commands and record work on the worker; Call on the caller's thread (control codes on
// the GUI thread; 163 from another application's thread, which only posts and releases).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Qvt/app/export.h"
#include "Qvt/app/lines/maintenance_lines.h"
#include "Qvt/app/maintenance/documents/maintenance_documents.h"
#include "Qvt/app/maintenance/lookups/maintenance_lookups.h"
#include "Qvt/app/maintenance/presets/maintenance_presets.h"
#include "Qvt/app/maintenance/records/entry_fields.h"
#include "Qvt/app/maintenance/records/record_entry.h"
#include "Qvt/app/maintenance/records/record_state.h"
#include "Qvt/app/maintenance/script/maintenance_script.h"
#include "Qvt/app/qvt_app.h"
#include "Qvt/app/qvt_verw_called.h"
#include "Qvt/app/qvt_verw_context.h"

class MaintenanceWindow;
class QVTMaskKey;

// Modes of the record maintenance.
namespace verwmode {
inline constexpr std::int32_t kKeyEntry = 1;
inline constexpr std::int32_t kDataEntry = 2;
inline constexpr std::int32_t kChange = 3;
inline constexpr std::int32_t kDocument = 4;
inline constexpr std::int32_t kDocumentClose = 5;
inline constexpr std::int32_t kScriptEntry = 6;
inline constexpr std::int32_t kPresets = 7;
inline constexpr std::int32_t kKeyEditor = 8;
inline constexpr std::int32_t kLines = 9;
inline constexpr std::int32_t kLineField = 10;
inline constexpr std::int32_t kTextLine = 11;
inline constexpr std::int32_t kLoadLines = 12;
inline constexpr std::int32_t kLineMenu = 16;
inline constexpr std::int32_t kPlaceholders = 17;
inline constexpr std::int32_t kReserved = 18;
inline constexpr std::int32_t kWaitMaintenance = 19;
inline constexpr std::int32_t kWaitKeyEditor = 20;
}  // namespace verwmode

// The designer flag of key fields ("K"): a key handed over fills the fields so marked.
inline constexpr std::uint32_t kKeyFieldFlag = 0x10;

// Kinds of application.
namespace verwkind {
inline constexpr std::int32_t kPlain = 1;
inline constexpr std::int32_t kDocuments = 2;
inline constexpr std::int32_t kOther = 3;
}  // namespace verwkind

// Commands of the shell's command table the maintenance uses.
namespace verwcmd {
inline constexpr int kPageUp = 107;
inline constexpr int kPageDown = 108;
inline constexpr int kEnter = 113;
inline constexpr int kTab = 115;
inline constexpr int kEscape = 117;
inline constexpr int kBackTab = 121;
inline constexpr int kStore = 136;
inline constexpr int kChange = 137;
inline constexpr int kDelete = 140;
inline constexpr int kLines = 144;
inline constexpr int kInfoList = 146;
inline constexpr int kMaintainKeyFile = 150;
inline constexpr int kNext = 151;
inline constexpr int kPrevious = 155;
inline constexpr int kPrint = 162;
inline constexpr int kOk = 163;
inline constexpr int kFunctions = 179;
inline constexpr int kNewRecord = 196;
inline constexpr int kPrintPreview = 301;
}  // namespace verwcmd

// Requests the maintenance serves on its worker (the type of OnThreadRequest); the key
// command (verwreq::kCommand, 16) is in app_seams.h.
namespace verwreq {
inline constexpr int kRestart = 1;
inline constexpr int kLineFunction1 = 3;
inline constexpr int kLineFunction2 = 4;
inline constexpr int kLineFunction3 = 5;
inline constexpr int kWindowCommand = 6;
inline constexpr int kTextLines = 7;  // data: the key of a text the lines keep (TakeText)
inline constexpr int kEditLineField = 21;
inline constexpr int kLineFieldChanged = 22;
inline constexpr int kCurrentLine = 23;
inline constexpr int kLineVariables = 24;
inline constexpr int kLineFunction4 = 26;
inline constexpr int kLineFunction5 = 27;
inline constexpr int kLineFunction6 = 28;
// The record of a change for a script is read again before the user edits it.
inline constexpr int kRereadForChange = 29;
// The key editor of a take-over of lines has ended: a = 1 with the chosen document's
// position in data, 0 without a choice.
inline constexpr int kTakeOverLines = 31;
// The text the line window's editor holds for the field being keyed (data: the key of a
// text the lines keep, as for kTextLines).
inline constexpr int kLineText = 32;
// A record chosen in the article table's (33) or the text table's (34) maintenance the
// lines started (data: its link).
inline constexpr int kLineArticleChosen = 33;
inline constexpr int kLineTextChosen = 34;
// The second line file's maintenance the lines started has ended: a = 1 with the chosen
// record's link in data, 0 without a choice.
inline constexpr int kLineSecondChosen = 35;
// A store of this process has been committed: the record shown in key entry is read again
// and shown anew when it changed.
inline constexpr int kStoreCommitted = 36;
}  // namespace verwreq

// Answers of a started maintenance to the one that waits for it.
inline constexpr int kVerwResultDone = 163;
inline constexpr int kVerwResultCancelled = 117;

// Texts.
inline constexpr const char* kTextStatusChange = "\xC4ndern";
inline constexpr const char* kTextStatusEntry = "Erfassen";
inline constexpr const char* kTextStatusQuery = "Abruf";
inline constexpr const char* kTextStatusEdit = "Bearbeiten";
inline constexpr const char* kTextStatusDocumentQuery = "Belegabruf";
inline constexpr const char* kTextStatusDocumentClose = "Belegabschluss";
inline constexpr const char* kTextMaintenanceTitle = "/Verwaltung";

// The function-key list of a state: commands in the order they were added; adding a
// command again moves it to the end.
class QVT_APP_API CommandKeys {
 public:
  void Add(int command);
  void Remove(int command);
  void Clear() { commands_.clear(); }
  bool Has(int command) const;
  const std::vector<int>& Commands() const { return commands_; }

 private:
  std::vector<int> commands_;
};

// Where scripts wait for a started maintenance: every waiter gets the answer of the
// release that ends its wait; CancelAll answers every waiter, present and future, with
// "cancelled" (117), so that a script never waits for a maintenance that has gone.
class QVT_APP_API MaintenanceWait {
 public:
  // A script is about to wait: the maintenance is held for it until a release.
  void Expect();
  // Blocks until a release or the cancel; answers 163 or 117.
  int Wait();
  // Ends one expected wait with the answer.
  void Release(int answer = kVerwResultDone);
  void CancelAll();
  // A script expects a release that has not come yet.
  bool IsHeld() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable released_;
  std::vector<int> answers_;  // guarded by mutex_: releases not yet waited for
  int expected_ = 0;          // guarded by mutex_
  bool cancelled_ = false;    // guarded by mutex_
};

class QVT_APP_API QVTVerw : public QVTApp {
 public:
  explicit QVTVerw(const AppRecord& job);
  QVTVerw();

  // ---- overrides of QVTApp ----
  // Opens the file set; the application has line items when it has a position mask.
  bool OpenApp(const CString& name, bool design) override;
  void Close() override;
  bool IsChanged() const override;
  int CanClose(int quiet) override;
  // Closing everything closes the maintenance only while its window takes input: a
  // window disabled for another maintenance that runs for it waits for that one.
  bool ClosesOnRequest() const override;
  int CanPrint() override;
  void PrintCurrent(bool preview) override;
  // The requests its worker serves (through Links().Requests()).
  void OnThreadRequest(int type, int a, std::intptr_t data);
  // Numbered requests and typed work run alike: the window is busy while they run, then
  // refreshes its controls.
  void RunWorkerJob(const WorkerJob& job);
  bool OnFunctionKey(int window, int command) override;
  bool OnWindowCommand(int command, int data) override;
  CString GetCaption() override;
  intptr_t Call(int code, void* first, void* second) override;
  // The function-key list of key entry (page 0 or 1), or the window's page keys.
  virtual int FkeyInit(int page);

  // ---- start operations (GUI thread) ----
  void StartVerwalten(int resultCode, QVTMaskKey* key, QVTApp* callerApp, AppWindowLink* callerWindow,
                      void* shellApp);
  void StartErfassen(int resultCode, QVTMaskKey* key, QVTApp* callerApp, AppWindowLink* callerWindow,
                     void* shellApp);
  void StartKeyEditor(int resultCode, QVTMaskKey* key, QVTApp* callerApp, AppWindowLink* callerWindow,
                      void* shellApp);
  void StartPresetEntry(void* shellApp);

  // ---- the spine ----
  void SelectFunction(int kind, int function);
  // The mask's name in the file set (its alias, else its own name).
  virtual CString GetMaskName(QVTMask* mask);
  virtual void RestartEntry(int kind, int function);
  void Reset();
  virtual void StartKeyEntry();
  virtual void ShowRecordState();
  virtual void CloseMaintenance();

  // ---- the record work of the modes (the collaborators of maintenance/) ----
  // The key editor of application started as the sub-maintenance
  // (CalledMaintenances::StartKeyEditorFor); tests replace it.
  virtual int StartKeyEditorFor(const CString& application, bool wait);
  virtual int OnKeyEntryCommand(int command);
  // The field commands and the page check of the entry modes; the look-ups and the key
  // editor.
  EntryFields& Fields() { return fields_; }
  MaintenanceLookups& Lookups() { return lookups_; }
  // ---- documents (maintenance/documents/) ----
  // The document modes, the take-over of lines and printing are the documents'.
  MaintenanceDocuments& Documents() { return documents_; }
  // The reversal of the stored document before it changes: 117 when cancelled, 0 when
  // it failed (the change must stop), else the store's answer (163).
  virtual int StornoDocument();
  // The maintenances this one started and holds: the sub-maintenance of a script, a
  // take-over or a key editor, and the one a button, a look-up or a line opened.
  CalledMaintenances& Called() { return called_; }
  // Closes the maintenance without asking, unless its window has gone already: the one
  // that held it as its sub-maintenance has let it go.
  void CloseReleased();
  // ---- the line items (lines/) ----
  // The line modes, the line window and the line operations of scripts are the lines'.
  MaintenanceLines& Lines() { return lines_; }
  // Row 1 and below of the line-item window (LineRowOrigin over the rows shown).
  void GetLineOrigin(int row, CPoint& point) const override;
  // Request 7: the lines of a text inserted as text lines.
  virtual void InsertTextLines(const CString& text);
  virtual int OnRecordCommand(int command);
  // ---- record entry of plain applications (maintenance/records/) ----
  // The first field of the main mask's key path n; null without an open table.
  DField* KeyFieldOf(std::int32_t n);

  // ---- call-backs of look-ups and tabs (maintenance/lookups/) ----
  // The key path of the main mask whose first field is field, 0 when none (a click into
  // a key field during key entry switches to it).
  virtual std::int32_t KeyPathOfField(const DBFieldBase* field);

  // ---- the script face (maintenance/script/) ----
  // What scripts call on this maintenance (DVAppServer) is answered by its script face.
  DVAppServer* ScriptServer() override { return &script_; }

  // ---- what the collaborators share ----
  // The mask document's hooks, which the documents run at their steps.
  using QVTApp::RunHook;
  // The warning beep of a refused command.
  void Refuse();
  // Message n of the message file with argument, through the shell.
  void ShowNumbered(int n, const CString& argument = CString());
  // The maintenance's window, null without one.
  MaintenanceWindow* Window() const;
  // The keys of a start into entry or change: the first page's keys and the store key
  // when the user may store. (What the entry modes take beyond them is the record
  // entry's.)
  void FillEntryKeys(bool mayStore);
  // The mask of the document's reference record (the one the reference key field refers
  // to); null when there is none.
  virtual QVTMask* ReferenceMask();

  // ---- what the record entry, the look-ups and the lines start and ask ----
  // The main mask's kind and rights; tests without tables replace it.
  virtual MainMaskRights MainRights() const;
  // The application list entry of name; false when there is none.
  virtual bool FindAppEntry(const CString& name, AppRecord& entry);
  // Ends the maintenance for its caller: the waiting script gets answer (163 or 117)
  // first, so that closing is not held by it; the caller gets resultCode when the
  // window has closed (Close), with the record link when a record was chosen.
  void EndForCaller(int answer);

  // ---- state ----
  std::int32_t AppKind() const { return Mode(); }
  // The record worked on: key path, record and lock state, search key, caller.
  RecordState& Record() { return record_; }
  const RecordState& Record() const { return record_; }
  int ResultCode() const { return resultCode_; }
  const CommandKeys& Keys() const { return keys_; }
  int SelectFunctionRuns() const { return selectRuns_; }
  // The wait of a script on this maintenance (created on first use).
  MaintenanceWait& Waiting();
  bool HasWaiter() const { return wait_ != nullptr && wait_->IsHeld(); }
  // Escape in key entry without a caller does nothing while this is set.
  void SetCloseWithoutAsking(bool on) { closeWithoutAsking_ = on; }

 protected:
  ~QVTVerw() override;

  // Clears the record buffers of the file set and releases their locks (Reset).
  virtual void ResetRecords();
  // The maintenance ended with a chosen record for its caller.
  bool HandsRecord() const { return handRecord_; }
  // The record link handed to the caller when this maintenance ends; none without a
  // record or when the maintenance was cancelled.
  virtual std::unique_ptr<std::int64_t> ResultLink() const;

 private:
  // The screen report's maintenance varies key entry and saving over the same state.
  friend class QVTVerwBildschirm;
  void StoreStart(int resultCode, QVTMaskKey* key, QVTApp* callerApp, AppWindowLink* callerWindow,
                  void* shellApp);
  int Dispatch(int command);
  // One numbered request (verwreq), inside the request frame of RunWorkerJob.
  void ServeRequest(int type, int a, std::intptr_t data);
  // Key entry: a focus left on a control that takes no input now goes to the key field.
  void KeepFocusOnKey();
  // The caller's result (Close): under the runtime's object lock.
  void HandResultToCaller();

  void* keyEditorWindow_ = nullptr;
  std::unique_ptr<MaintenanceWait> wait_;
  int resultCode_ = 0;
  AppWindowLink* callerWindow_ = nullptr;
  std::unique_ptr<QVTMaskKey> callerKey_;
  CommandKeys keys_;
  bool closeWithoutAsking_ = false;
  // Close marks the window gone before it tells the caller, so that the caller's release
  // of this one (another thread) never posts to a window that is going.
  std::mutex closingMutex_;
  bool windowGone_ = false;  // guarded by closingMutex_
  bool handRecord_ = false;  // the caller gets the record shown (163 with a record)
  int selectRuns_ = 0;
  // The process's committed stores as the idle offer last saw them (GUI thread).
  std::uint64_t storesSeen_ = 0;
  // The record worked on, and the collaborators behind it.
  RecordState record_;
  // What the collaborators ask of the maintenance, each through its own context.
  VerwContext context_{*this};
  RecordEntry records_{context_, Pages(), Parameters(), record_, fields_, presets_, documents_};
  EntryFields fields_{context_, Pages(), record_.pageIndex};
  MaintenanceLookups lookups_{context_, Pages(), record_, records_};
  MaintenancePresets presets_{context_, Pages(), fields_};
  MaintenanceDocuments documents_{context_, Pages(), Parameters(), record_, keys_};
  MaintenanceLines lines_{context_, context_, Pages()};
  CalledMaintenances called_{context_, record_};
  MaintenanceScript script_{context_, Pages(), Parameters(), RecordLinks(), called_, documents_, lines_};
  // What the window reports to (Links().Reports()): a click into a key field switches the
  // key entry shown; a button or an info box stores and focuses its field, and its script
  // or list runs on the worker; a function tab restarts with its function.
  class WindowReports final : public AppWindowReports {
   public:
    explicit WindowReports(QVTVerw& verw) : verw_(verw) { verw_.Links().SetReports(this); }
    ~WindowReports() override { verw_.Links().SetReports(nullptr); }
    WindowReports(const WindowReports&) = delete;
    WindowReports& operator=(const WindowReports&) = delete;
    void OnFieldClicked(DField& field) override;
    void OnPushButton(CPrintItem& item) override { OnButton(item, false); }
    void OnInfoButton(CPrintItem& item) override { OnButton(item, true); }
    void OnFunctionTab(int kind, int function) override;

   private:
    void OnButton(CPrintItem& item, bool infoBox);
    QVTVerw& verw_;
  };
  WindowReports windowReports_{*this};
  // Last, so that it is the first to go: no request reaches a member already destroyed.
  // What the worker serves the maintenance's requests and work through (Links().Requests()).
  class Requests final : public ThreadRequestTarget {
   public:
    explicit Requests(QVTVerw& verw) : verw_(verw) { verw_.Links().SetRequests(this); }
    ~Requests() override { verw_.Links().SetRequests(nullptr); }
    Requests(const Requests&) = delete;
    Requests& operator=(const Requests&) = delete;
    void OnThreadRequest(int type, int a, std::intptr_t data) override { verw_.OnThreadRequest(type, a, data); }
    void RunWorkerJob(const WorkerJob& job) override { verw_.RunWorkerJob(job); }

   private:
    QVTVerw& verw_;
  };
  Requests requests_{*this};
};

