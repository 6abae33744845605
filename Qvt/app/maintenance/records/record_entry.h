// The record entry of the maintenance: reading by key and browsing in key entry, free
// entry of a record not found, the change under the record's lock (mode 2), saving and
// deleting, and the two modes a script starts (3, a change; 6, an entry). Documents
// (kind 2) and line items take their own ways at the points the maintenance's document
// operations name. The maintenance owns one and calls it from its mode machine.
//
// Threads: every operation runs on the maintenance's worker.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "Qvt/app/export.h"
#include "Qvt/app/maintenance/records/record_state.h"
#include "Qvtappl/tools/tools_string.h"

class AppParameters;
class AppPages;
class CallMeBack;
class DBFieldBase;
class DField;
class EntryFields;
class MaintenanceDocuments;
class MaintenancePresets;
class MaintenanceWindow;
class QVTMask;
namespace qvtdocs {
class DocumentOperations;
}

// What the record entry needs of the maintenance beyond its pages, parameters, record
// state and the sibling collaborators (field commands, presets, documents).
class RecordEntryContext {
 public:
  // ---- the maintenance's state ----
  // The mask at place (1 the main mask, 2 the positions), null without one.
  virtual QVTMask* MaskAt(std::int32_t place) const = 0;
  virtual std::int32_t GetAppMode() const = 0;
  virtual void SetAppMode(std::int32_t mode) = 0;
  // The kind of application (verwkind) and its function.
  virtual std::int32_t AppKind() const = 0;
  virtual std::int32_t FunctionNumber() const = 0;
  // The first field of the main mask's key path n; null without an open table.
  virtual DField* KeyFieldOf(std::int32_t n) = 0;
  virtual MainMaskRights MainRights() const = 0;
  virtual void SetChanged(bool changed) = 0;

  // ---- the window and messages ----
  // The maintenance's window, null without one.
  virtual MaintenanceWindow* Window() const = 0;
  // The window shows page with the function keys of the state.
  virtual void ShowPageKeys(int page) = 0;
  // The application's window follows to page (nothing without one).
  virtual void ShowPage(int page) = 0;
  // The window messages are shown over, null without one.
  virtual CallMeBack* MessageParent() const = 0;
  virtual void Refuse() = 0;
  virtual void ShowNumbered(int n, const CString& argument) = 0;
  virtual void FlushControlRefresh() = 0;
  // 6 when the user lets changes go (or there are none), else the answer.
  virtual int AskDiscard(bool quiet) = 0;

  // ---- the file set ----
  virtual void SetCopy(QVTMask& mask, std::int32_t from, std::int32_t flagMask) = 0;
  virtual void Recalc(QVTMask* mask) = 0;
  virtual int ReadX(int start, int recalc) = 0;
  virtual int WriteX(int count) = 0;
  virtual int DeleteX(const char* key, int flags) = 0;
  virtual QVTMask* RoleMask(std::int32_t role) const = 0;
  virtual DField* JobField(std::int32_t code) const = 0;
  // The document operations of a document application, null for others.
  virtual qvtdocs::DocumentOperations* DocumentOperations() = 0;

  // ---- the maintenance's steps ----
  // The mask document's hook id; its answer (-1 without one).
  virtual int RunHook(std::int32_t id) = 0;
  virtual void OnSaveBegin() = 0;
  virtual void Reset() = 0;
  // Starts the application's function again (its kind and function as they are).
  virtual void RestartFunction() = 0;
  virtual void StartKeyEntry() = 0;
  // The keys of a start into entry or change.
  virtual void FillEntryKeys(bool mayStore) = 0;
  // Ends the maintenance for its caller with answer (163 or 117).
  virtual void EndForCaller(int answer) = 0;
  // A script waiting on the maintenance goes on with answer; nothing without one.
  virtual void ReleaseWaiter(int answer) = 0;
  // The line rows of the line window are emptied.
  virtual void ClearLineRows() = 0;
  // The record's lines are edited in the line window (line mode 9).
  virtual void EnterLineItems() = 0;
  // The lines of the record read, in the line window, none keyed.
  virtual void ShowStoredLines() = 0;
  // The totals of the head over its lines.
  virtual void SumLines() = 0;

 protected:
  ~RecordEntryContext() = default;
};

class QVT_APP_API RecordEntry {
 public:
  // record: the maintenance's record state, which the entry reads, locks and saves;
  // presets: the preset values a new record starts with.
  RecordEntry(RecordEntryContext& context, AppPages& pages, AppParameters& parameters, RecordState& record,
              EntryFields& fields, MaintenancePresets& presets, MaintenanceDocuments& documents)
      : context_(context),
        pages_(pages),
        parameters_(parameters),
        record_(record),
        fields_(fields),
        presets_(presets),
        documents_(documents) {}
  RecordEntry(const RecordEntry&) = delete;
  RecordEntry& operator=(const RecordEntry&) = delete;

  // ---- reading (record_reads.cpp) ----
  // Reads the record of the key in the key fields of the key path entered; the same key
  // read again reads the same record (the search key carries its link), also among
  // duplicates.
  void ReadByKey();
  // Browse from the record shown; the warning beep without one.
  void ReadNext();
  void ReadPrevious();
  // The end of every read; origin 1 by key, 0 browsing, 2 info list.
  void AfterRead(int result, int origin);
  // A store may have changed the record shown in key entry (of a plain or other-function
  // application, the key fields still its key): it is read again by its link and, when
  // it changed, shown anew as after a read by key.
  void ReadShownAgain();

  // ---- change and entry (record_edits.cpp) ----
  // Changes the record shown under its lock, or starts entry of a new one.
  void StartEdit(int command);
  // Mode 2 shows page with the entry keys; the focus goes to field, else to the page's
  // first editable field.
  void EnterEditMode(DBFieldBase* field, int page);
  // The commands of mode 2: the field commands, Escape after the question, store (Save,
  // or the maintenance's own save), print.
  int OnEditCommand(int command);
  // Deletes the record shown under its lock after hook 2 or the question.
  void DeleteRecord();
  // The lines of an application that is no document were left with command (163 or
  // 117): the totals for 163, the record's second page for 163 (its first for 117) in
  // mode 2.
  void LinesLeft(int command);

  // ---- saving (record_saves.cpp) ----
  // Saves the record of a plain application; nonzero when saved and read again. A
  // refused or failed save leaves the mode as it was.
  int Save();
  // A maintenance that saves its own way (the screen report's) hands its save over once,
  // before the first command; store in mode 2 then calls it in place of Save.
  void SaveItsOwnWay(std::function<int()> save) { ownSave_ = std::move(save); }

  // ---- the modes of scripts (script_entry_modes.cpp) ----
  // Mode 3, the change of one record for a script, and mode 6, the entry of one new
  // record: store hands the record to the caller, Escape ends without one.
  int OnChangeCommand(int command);
  int OnScriptEntryCommand(int command);
  // Mode 3: the record of the change read again (request 29, on the worker), then locked
  // for the change (lockState 0 when held); EndChangeLock gives the lock back (lockState
  // -1).
  void ReadAgainForChange();
  void LockForChange();
  void EndChangeLock();

 private:
  void RecordFound();
  // A record read through the main mask shows its stored lines at once: they are read
  // into the line buffer, where a change or a delete finds them.
  void ShowReadLines();
  void RecordNotFound(int origin);
  // A new record (record state 1) whose first key field is numeric (type code 0) and 0
  // takes its key from the main mask's number counter ("dpbelegnr") when that is
  // positive; it shows "AUTOMATISCH" until it is saved.
  bool AutoKeyApplies();
  void LoadPresetsAndAutoKey();
  void StartDataEntry();
  // Command 144 in mode 2: the record's lines in the line window (hook 48 first on line 1
  // with "panabere" 2); refused without a line buffer.
  void EnterLines();
  // The copy rules of the record read, and the lines of a stored record with positions
  // read into the line buffer (once), so that saving writes them back whole.
  void LoadRecordLines();
  // The order number of a saved record ("paauftragnr"): false (message shown) when the
  // save must stop.
  bool FillOrderNumber();

  RecordEntryContext& context_;
  AppPages& pages_;
  AppParameters& parameters_;
  RecordState& record_;
  EntryFields& fields_;
  MaintenancePresets& presets_;
  MaintenanceDocuments& documents_;
  std::function<int()> ownSave_;
};
