// QVTVerw: the record maintenance, the running application every application window of
// the runtime program is: the user finds records by key, enters, changes, saves, deletes
// and prints them; scripts start it to maintain or enter one record and get it back, and
// it serves as the key editor that picks a record for a caller.
//
// This file holds its spine: construction, the choice of the function (kind 1 plain,
// 2 documents, 3 other functions), the modes and the dispatch of commands per mode, the
// function-key lists, the start operations (run on the GUI thread as the main frame's
// MaintenanceFrame::StartMaintenance) and the requests of its worker. How it ends and
// hands its result to the application that started it is its caller link's (Caller()).
// The work of the single modes is done by the maintenance's collaborators: the record
// entry, the key editor and look-ups, the presets, the documents (modes 4, 5, 12;
// Documents()) and the line items (modes 9 to 11, 16, 17; Lines()).
//
// Threads: the start operations and Close on the GUI thread; requests, commands
// and record work on the worker; Call on the caller's thread (control codes on
// the GUI thread; 163 from another application's thread, which only posts and releases).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Qvt/app/export.h"
#include "Qvt/app/lines/maintenance_lines.h"
#include "Qvt/app/maintenance/caller/caller_link.h"
#include "Qvt/app/maintenance/documents/maintenance_documents.h"
#include "Qvt/app/maintenance/lookups/maintenance_lookups.h"
#include "Qvt/app/maintenance/presets/maintenance_presets.h"
#include "Qvt/app/maintenance/records/command_keys.h"
#include "Qvt/app/maintenance/records/entry_fields.h"
#include "Qvt/app/maintenance/records/key_entry.h"
#include "Qvt/app/maintenance/records/record_entry.h"
#include "Qvt/app/maintenance/records/record_state.h"
#include "Qvt/app/maintenance/script/maintenance_script.h"
#include "Qvt/app/qvt_app.h"
#include "Qvt/app/qvt_verw_called.h"
#include "Qvt/app/qvt_verw_contexts.h"
#include "Qvt/app/qvt_verw_seams.h"
#include "Qvt/shell_commands.h"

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

// The commands of the shell's command table the maintenance uses are in
// Qvt/shell_commands.h (shellcmd).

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

// Texts.
inline constexpr const char* kTextStatusChange = "\xC4ndern";
inline constexpr const char* kTextStatusEntry = "Erfassen";
inline constexpr const char* kTextStatusQuery = "Abruf";
inline constexpr const char* kTextStatusEdit = "Bearbeiten";
inline constexpr const char* kTextStatusDocumentQuery = "Belegabruf";
inline constexpr const char* kTextStatusDocumentClose = "Belegabschluss";
inline constexpr const char* kTextMaintenanceTitle = "/Verwaltung";

class QVT_APP_API QVTVerw : public QVTApp {
 public:
  explicit QVTVerw(const AppRecord& job);
  QVTVerw();

  // ---- overrides of QVTApp ----
  // Opens the file set; the application has line items when it has a position mask.
  bool OpenApp(const CString& name, bool design) override;
  void Close() override;
  // The command in the current mode: each mode's collaborator takes it.
  bool OnFunctionKey(int window, int command) override;
  intptr_t Call(int code, void* first, void* second) override;
  // Has the worker read the shown record again after a store elsewhere, and carries out
  // the refreshes the worker deferred; 1 when it refreshed a control.
  intptr_t OnIdle() override;

  // ---- start operations (GUI thread) ----
  // The start for whoever reports to (resultCode, callerApp, callerWindow; none without a
  // caller), which takes key: maintaining a record (key entry, or the record of the key
  // handed over, read again and locked for a change), entering one new record, or the key
  // editor.
  void Start(MaintenanceStartKind kind, int resultCode, QVTMaskKey* key, QVTApp* callerApp,
             AppWindowLink* callerWindow, void* shellApp);
  void StartPresetEntry(void* shellApp);

  // ---- the spine ----
  void SelectFunction(int kind, int function);
  virtual void RestartEntry(int kind, int function);
  void Reset();

  // ---- the record work of the modes (the collaborators of maintenance/) ----
  // The field commands and the page check of the entry modes; the look-ups and the key
  // editor.
  EntryFields& Fields() { return fields_; }
  MaintenanceLookups& Lookups() { return lookups_; }
  // The record entry: reading, mode 2, saving and deleting, the modes of scripts.
  RecordEntry& Records() { return records_; }
  // ---- documents (maintenance/documents/) ----
  // The document modes, the take-over of lines and printing are the documents'.
  MaintenanceDocuments& Documents() { return documents_; }
  // The maintenances this one started and holds: the sub-maintenance of a script, a
  // take-over or a key editor, and the one a button, a look-up or a line opened.
  CalledMaintenances& Called() { return called_; }
  // Who started the maintenance and gets its result, and the scripts that wait for it.
  CallerLink& Caller() { return caller_; }
  // ---- the line items (lines/) ----
  // The line modes, the line window and the line operations of scripts are the lines'.
  MaintenanceLines& Lines() { return lines_; }
  // ---- key entry (maintenance/records/) ----
  // Key entry and the function keys, the screen report's maintenance's own flow for it.
  KeyEntryFlow& KeyEntry() { return *keyEntry_; }

  // ---- the script face (maintenance/script/) ----
  // What scripts call on this maintenance (DVAppServer) is answered by its script face.
  DVAppServer* ScriptServer() override { return &script_; }

  // ---- what the collaborators share ----
  // The maintenance's window, null without one.
  MaintenanceWindow* Window() const;
  // What the parts reach beyond the maintenance's own state through: the documents'
  // reversal, the key editor it starts, the application list, the main mask's rights and
  // record, the text lines (VerwSeams); its own, or those a test put in place.
  VerwSeams& Seams() { return replacedSeams_ != nullptr ? *replacedSeams_ : ownSeams_; }

  // ---- state ----
  // The record worked on: key path, record and lock state, search key, caller.
  RecordState& Record() { return record_; }
  const RecordState& Record() const { return record_; }
  const CommandKeys& Keys() const { return keys_; }
  int SelectFunctionRuns() const { return selectRuns_; }

 protected:
  ~QVTVerw() override;

  // Puts seams in place of the maintenance's own (a test's, to run it without tables or
  // other maintenances); they are bound to the same parts and answer from now on.
  void ReplaceSeams(std::unique_ptr<VerwSeams> seams);

 private:
  // The screen report's maintenance varies key entry and saving over the same state.
  friend class QVTVerwBildschirm;

  CommandKeys keys_;
  int selectRuns_ = 0;
  // The process's committed stores as the idle offer last saw them (GUI thread).
  std::uint64_t storesSeen_ = 0;
  // The record worked on, and the collaborators behind it.
  RecordState record_;
  // What the collaborators ask of the maintenance, each through its own context.
  VerwContexts contexts_{*this};
  RecordEntry records_{contexts_.records, Pages(), Parameters(), record_, fields_, presets_, documents_};
  EntryFields fields_{contexts_.entryFields, Pages(), record_.pageIndex};
  MaintenanceLookups lookups_{contexts_.lookups, Pages(), record_, records_};
  MaintenancePresets presets_{contexts_.presets, Pages(), fields_};
  MaintenanceDocuments documents_{contexts_.documents, Pages(), Parameters(), record_, keys_};
  MaintenanceLines lines_{contexts_.lines, contexts_.lineWindow, Pages()};
  CalledMaintenances called_{contexts_.called, record_};
  // Before the parts that ask them while they go (the caller link, the script face).
  VerwSeams ownSeams_{VerwSeams::Parts{&contexts_.records, &Files(), &record_, &documents_, &called_, &lines_}};
  std::unique_ptr<VerwSeams> replacedSeams_;
  MaintenanceScript script_{contexts_.script, Pages(), Parameters(), RecordLinks(), called_, documents_, lines_};
  // Destroyed right after the requests: waiting scripts are answered, the caller let go.
  CallerLink caller_{contexts_.caller, record_};
  std::unique_ptr<KeyEntryFlow> keyEntry_ = std::make_unique<KeyEntryFlow>(
      contexts_.keyEntry, KeyEntryParts{Pages(), record_, keys_, fields_, records_, lookups_, documents_, caller_});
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
  // The maintenance's answers to what its window asks (Links().Questions()); where it has
  // none of its own, the application's.
  class WindowQuestions final : public AppWindowQuestions {
   public:
    explicit WindowQuestions(QVTVerw& verw) : AppWindowQuestions(verw), verw_(verw) { verw_.Links().SetQuestions(this); }
    ~WindowQuestions() override { verw_.Links().SetQuestions(nullptr); }
    WindowQuestions(const WindowQuestions&) = delete;
    WindowQuestions& operator=(const WindowQuestions&) = delete;
    // First takes the pending edit of the focused control.
    bool IsChanged() const override;
    // Refused while a script waits for the maintenance (a caller's maintenance is asked
    // to escape), else the application's answer.
    int CanClose(int quiet) override;
    // Closing everything closes the maintenance only while its window takes input: a
    // window disabled for another maintenance that runs for it waits for that one.
    bool ClosesOnRequest() const override;
    int CanPrint() override;
    // Posts the print command (with preview, the page view's) to the worker.
    void PrintCurrent(bool preview) override;
    // The commands that end the line menu end it; every command is accepted.
    bool OnWindowCommand(int command, int data) override;
    // The maintenance window's base title.
    CString GetCaption() override;
    // Row 1 and below of the line-item window (LineRowOrigin over the rows shown).
    void GetLineOrigin(int row, CPoint& point) const override;

   private:
    QVTVerw& verw_;
  };
  WindowQuestions windowQuestions_{*this};
  // Last, so that it is the first to go: no request reaches a member already destroyed.
  // The requests (verwreq) and typed work its worker serves (Links().Requests()).
  class Requests final : public ThreadRequestTarget {
   public:
    explicit Requests(QVTVerw& verw) : verw_(verw) { verw_.Links().SetRequests(this); }
    ~Requests() override { verw_.Links().SetRequests(nullptr); }
    Requests(const Requests&) = delete;
    Requests& operator=(const Requests&) = delete;
    // Numbered requests and typed work run alike: the window is busy while they run, then
    // refreshes its controls.
    void OnThreadRequest(int type, int a, std::intptr_t data) override;
    void RunWorkerJob(const WorkerJob& job) override;

   private:
    // One numbered request, inside the request frame of RunWorkerJob.
    void Serve(int type, int a, std::intptr_t data);
    QVTVerw& verw_;
  };
  Requests requests_{*this};
};

