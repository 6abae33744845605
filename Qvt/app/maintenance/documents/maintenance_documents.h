// The documents of a document application as the record maintenance edits them: the
// state of key entry between documents, the checks before a stored document is changed
// and its reversal, mode 4 (the document's head) and mode 5 (its close: print, spool,
// book), deleting with reversal, mode 12 and the take-over of another document's lines,
// and printing the record or document shown. The documents themselves (numbers, lines,
// storing, printing) are the documents library's, reached through OperationsOf; without
// them a document command beeps.
//
// The maintenance owns one and keeps the mode machine: its dispatch calls the handlers
// of modes 4, 5 and 12 here. What the documents need of the maintenance beyond its pages,
// parameters, record state and function keys they ask of their context; the reversal and
// the reference mask among it (the maintenance answers with ReverseDocument and
// KeyedReferenceMask by default).
//
// Threads: the worker of the maintenance, as every command and request.
#pragma once

#include <cstdint>
#include <string>

#include "Qvt/app/export.h"
#include "Qvtappl/tools/tools_string.h"

class AppPages;
class AppParameters;
class CallMeBack;
class CommandKeys;
class DBFieldBase;
class DField;
class MaintenanceWindow;
class PosLineEditor;
class QVTMask;
struct RecordState;
namespace qvtdocs {
class DocumentOperations;
}

// What the documents need of the maintenance beyond its pages, parameters, record state
// and function keys. Operations of the same name and form as in the other collaborators'
// contexts mean the same.
class DocumentsContext {
 public:
  // ---- the maintenance's state ----
  // The mask at place (1 the head, 2 the positions), null without one.
  virtual QVTMask* MaskAt(std::int32_t place) const = 0;
  // The mask of file identity role, null without one.
  virtual QVTMask* RoleMask(std::int32_t role) const = 0;
  // The head's field bound to job code, null without one.
  virtual DField* JobField(std::int32_t code) const = 0;
  // The first field of the main mask's key path n; null without an open table.
  virtual DField* KeyFieldOf(std::int32_t n) = 0;
  // A system field ("__silent", ...) of the application, null without one.
  virtual DField* SystemField(const char* symbol) = 0;
  virtual std::int32_t GetAppMode() const = 0;
  virtual void SetAppMode(std::int32_t mode) = 0;
  // The kind of application (verwkind) and its function.
  virtual std::int32_t AppKind() const = 0;
  virtual std::int32_t FunctionNumber() const = 0;
  // The application's documents have no lines, or are bound to no reference record (the
  // main mask's definition says so).
  virtual bool NoLines() const = 0;
  virtual bool NoReferenceOption() const = 0;
  virtual void SetChanged(bool changed) = 0;
  // The mask's name in the file set.
  virtual CString GetMaskName(QVTMask* mask) = 0;
  // The mask of the document's reference record; null when there is none.
  virtual QVTMask* ReferenceMask() = 0;
  // The document operations of a document application, null for others.
  virtual qvtdocs::DocumentOperations* DocumentOperations() = 0;

  // ---- the window and messages ----
  // The maintenance's window, null without one.
  virtual MaintenanceWindow* Window() const = 0;
  // The application's window follows to page (nothing without one).
  virtual void ShowPage(int page) = 0;
  // The window messages are shown over, null without one.
  virtual CallMeBack* MessageParent() const = 0;
  virtual void Refuse() = 0;
  virtual void ShowNumbered(int n, const CString& argument) = 0;

  // ---- the file set ----
  virtual void SetCopy(QVTMask& mask, std::int32_t from, std::int32_t flagMask) = 0;
  virtual void Recalc(QVTMask* mask) = 0;
  virtual int ReadX(int start, int recalc) = 0;
  virtual int DeleteX(const char* key, int flags) = 0;
  // The document's totals over its lines.
  virtual void SumDocument() = 0;
  // The bookings of the lines from line on by the document's rule (reverse: taken back).
  virtual void BookLines(int from, bool reverse) = 0;

  // ---- the maintenance's steps ----
  // The mask document's hook id; its answer (-1 without one).
  virtual int RunHook(std::int32_t id) = 0;
  // The reference mask's name for hook 50 (the document's TempString, TempReal 0).
  virtual void TellReferenceMask(const CString& name) = 0;
  // The field commands of the entry modes; nonzero when the command was theirs.
  virtual int FieldCommand(int command) = 0;
  // Nonzero when the maintenance may leave what it edits (the closing question).
  virtual int CanClose(int quiet) = 0;
  // The closing question knows a stored document is being changed.
  virtual void SetDocumentChangeMode(bool on) = 0;
  // The reversal of the stored document before it changes: 117 when cancelled, 0 when it
  // failed, else the store's answer (163).
  virtual int StornoDocument() = 0;
  virtual void Reset() = 0;
  // Starts the application's function again (its kind and function as they are).
  virtual void RestartFunction() = 0;
  virtual void StartKeyEntry() = 0;
  // The keys of a start into entry or change.
  virtual void FillEntryKeys(bool mayStore) = 0;
  // Ends this application alone.
  virtual void CloseMaintenance() = 0;
  // The record printed with the application's default form (preview: on screen).
  virtual void PrintRecordForm(bool preview) = 0;

  // ---- the key editor and the lines ----
  // Opens and starts the key editor of application (nonzero when it started); with wait,
  // waits for the user's choice.
  virtual int StartKeyEditorFor(const CString& application, bool wait) = 0;
  // The key editor this maintenance started goes, when it has not gone already.
  virtual void ReleaseKeyEditor() = 0;
  // The editor of the line window, null without one.
  virtual PosLineEditor* LineEditor() = 0;
  // On to the line items (mode 9).
  virtual void EnterLineItems() = 0;
  // Back in line mode with the lines shown again.
  virtual void ReturnToLines() = 0;

 protected:
  ~DocumentsContext() = default;
};

class QVT_APP_API MaintenanceDocuments {
 public:
  // The documents work on the maintenance's pages, parameters, record state and function
  // keys.
  MaintenanceDocuments(DocumentsContext& context, AppPages& pages, AppParameters& parameters, RecordState& record,
                       CommandKeys& keys)
      : context_(context), pages_(pages), parameters_(parameters), record_(record), keys_(keys) {}
  MaintenanceDocuments(const MaintenanceDocuments&) = delete;
  MaintenanceDocuments& operator=(const MaintenanceDocuments&) = delete;

  // ---- key entry between documents (document_modes.cpp) ----
  // The document state of a reset: no document locked, the counter's next number in the
  // number field and as the next document's number, the key path of "pafeld", the
  // current function in the head's job field.
  void ResetDocumentState();
  // Whether a document is locked and its number is the function's.
  bool DocumentLockedForFunction() const;
  // The application's documents are not bound to a record of the reference mask (the
  // main mask's definition says so).
  bool NoReferenceFlag() const;
  void SetReversal(bool on);
  // The document parameter "pa..." as a whole number; 0 without the parameter.
  long DocParameter(const char* symbol) const;

  // ---- starting a document ----
  // Every document application has an article mask (file identity 5, "artikelfp"):
  // without it the error is shown and this application ends, not the program. False
  // then.
  bool ArticleMaskPresent();
  // The checks before an existing document is edited (function, accounting, lock, the
  // key confirmed) and its reversal; then StartDocumentEdit. False when refused.
  bool StartDocumentChange(int command);
  void StartDocumentEdit(int command, bool changeMode);

  // ---- modes 4 and 5 ----
  void EnterDocumentMode(DBFieldBase* focus, int command);
  int OnDocumentCommand(int command);
  // Leaves the document: the reset releases the document's lock and the counter on every
  // way out; 117 reverses the lines' bookings and asks about a pending key text.
  void EndDocumentEdit(int command);
  void FinishDocument(int command);
  void EnterDocumentClose(int command);
  int OnDocumentCloseCommand(int command);
  // Whether the document may be stored as it stands: it has lines, or it is kept without
  // lines (the no-lines flag, or "paleersumme" for empty documents).
  bool HasLinesToStore();
  void BookDocument();
  void AfterBooking(int result);

  // ---- reversal and delete ----
  // The reversal of the stored document before it changes, booked later by the store of
  // the changed document: its number prepared. 117 when cancelled, 0 without documents,
  // else 163.
  int ReverseDocument();
  // Step 4 of deleting a document: its reversal when the user wants one, then the head
  // and its lines, in one store. 0 when deleted, 117 when the reversal failed (nothing
  // deleted).
  int DeleteDocument();

  // ---- the reference record ----
  // The main mask's key field of the first key behind its own keys, which leads into the
  // reference mask; null with the no-reference flag or without such a key.
  DField* ReferenceKeyField();
  // The mask the reference key field refers to; null when there is none.
  QVTMask* KeyedReferenceMask();
  // The reference mask reads the record of the reference key field (its buffer is
  // cleared when there is none).
  void ReadReference();

  // ---- system fields ----
  // A system field ("__silent", "__loeschen", "__qbelegname") of the application; nothing
  // when it has none.
  void SetSystemValue(const char* symbol, const CString& value);
  CString SystemValue(const char* symbol);

  // ---- the take-over of lines (document_takeover.cpp) ----
  // Appends the lines of the document otherHead holds as new lines (hook 7 decides, hooks 8,
  // 9 and 37 follow); silent: no message and no booking. 0 when taken over, -1 when no
  // line was (message 54 for a refused function, 26 for a full line buffer), 117 when
  // hook 7 refused (a missing hook refuses).
  int LoadOtherDocumentLines(QVTMask& otherHead, bool silent);
  // Mode 12: "L" on the new line opens the key editor of the document table; the
  // document chosen there gives its lines, then the line items go on behind them. On an
  // existing line message 25.
  void StartLoadDocument();
  void EnterLoadMode();
  int OnLoadCommand(int command);
  void EndLoadMode(int command);
  // Request 31 on the worker: the key editor of the take-over has ended.
  void OnTakeOverRequest(bool chosen, std::int64_t position);

  // ---- printing (document_printing.cpp) ----
  // Prints the record (kinds 1 and 3) or the document (kind 2); 301 with page view.
  void PrintRecord(int command);
  // The record with the application's default form (modes 3, 6 and 7).
  void PrintWithDefaultForm(bool preview);

 private:
  // The key a document starts under must be the one the last read found: the key typed
  // in the key path (as a read by Enter would search with it; empty when the path has no
  // key) against the key the last read confirmed, the reference record's or the
  // document's. The focused field's text is stored first.
  std::string TypedDocumentKey();
  bool DocumentKeyConfirmed(const std::string& typed);
  // The mask whose stored key confirms the key path (and its key path there); null when
  // there is nothing to compare.
  QVTMask* ConfirmedKeyMask(std::int32_t& path);
  // Prints the document in modes 4 and 5 (158 spool, 162, 301 page view).
  void PrintDocumentIn(int command);
  // The number and reference key controls are locked while a document is edited, so
  // that its key stays; unlocking gives them back their editability by rights.
  void LockDocumentKeys();
  void UnlockDocumentKeys();
  // Step 1 of a reversal and of a delete: the head's line-count field (field 1) becomes
  // 0, unless field 1 is a key field.
  void ClearHeadLineCount();
  // Appends the lines of the chain at chain (a document of function otherFunction) to
  // the line buffer: the steps of LoadOtherDocumentLines after the other document is
  // known.
  int TakeOverLines(std::int64_t chain, int otherFunction, bool silent);

  DocumentsContext& context_;
  AppPages& pages_;
  AppParameters& parameters_;
  RecordState& record_;
  CommandKeys& keys_;
  std::uint8_t docNumberFieldLocked_ = 0;
  std::uint8_t referenceFieldLocked_ = 0;
  std::int32_t docLineHookPending_ = 0;
  std::int32_t docReferenceHookPending_ = 0;
};
